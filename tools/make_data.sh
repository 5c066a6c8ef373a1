#!/bin/sh
# Writes the game's text data: the areas' "Area Info" files, the message and
# name lists in Strings/, and the read-me document.
#
#   tools/make_data.sh [BUNDLE_DIR]      (default: bundle/ beside tools/)
#
# The area pictures themselves come from make_pictures.py; this script only
# names them.  All files are plain ASCII with "\n" line ends.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
data=${1:-$here/../bundle}/Data
mkdir -p "$data/Areas" "$data/Strings" "$data/Images"

# area NAME PICTURE SHARK PLACE1 .. PLACE5
# "Area Info" is exactly seven lines: five places, the picture's file name,
# the loan shark; every line ends in a line feed.
area() {
  name=$1 pic=$2 shark=$3
  shift 3
  mkdir -p "$data/Areas/$name"
  printf '%s\n' "$1" "$2" "$3" "$4" "$5" "$pic" "$shark" > "$data/Areas/$name/Area Info"
}

area "Port Calder" portcalder.jpg "Moray Quint" \
  "The Docks" "Fish Market" "Lighthouse Point" "Chandler Street" "Ferry Terminal"
area "Sandmere" sandmere.jpg "Dusty Varga" \
  "The Strip" "Dry Creek" "Railyard" "Motel Row" "Canyon Heights"
area "Greyholm" greyholm.jpg "Nils Harrow" \
  "Steelworks" "Canal Side" "University Quarter" "Tram Depot" "Northgate Estate"
area "Palm Reach" palmreach.jpg "Lucky Ortega" \
  "Boardwalk" "Marina" "Coral Gardens" "Sunset Pier" "Old Town"
area "Nova Heights" novaheights.jpg "Vic Marlowe" \
  "Financial District" "Riverside" "Eastgate" "Union Station" "Old Market"

# Price surges: shown after the price has been multiplied by 1.5 to 3.
# "<drug>" becomes the drug's name, wherever and however often it appears.
cat > "$data/Strings/Multipliers" <<'EOF'
Customs seized a whole container of <drug> at the port. What's left on the street is worth a fortune!
A drought wiped out this season's <drug> crop. Prices have soared!
The biggest <drug> supplier in town just got locked up. Prices are climbing by the hour!
A famous singer was photographed with <drug>, and now everybody wants some. Prices are huge!
Sniffer dogs have stopped every shipment of <drug> this week. Prices are skyrocketing!
A music festival is in town and the crowds can't get enough <drug>. Name your price!
A gang war has cut the <drug> supply lines. Prices have exploded!
A storm closed the harbour and no <drug> is getting through. Sellers are asking a fortune!
A new <drug> craze is sweeping the clubs. Buyers are paying crazy money!
Federal agents burned a warehouse full of <drug>. The price has shot up!
Everyone thinks <drug> is about to run out. Hoarders have sent the price sky high!
A truckload of <drug> was hijacked at the border. Street prices have gone wild!
Local dealers have run dry of <drug>. The few who still have some are getting rich!
Students cramming for exams are hunting for <drug>. Prices have doubled overnight!
EOF

# Price crashes: shown after the price has been divided by 3 to 7.5.
cat > "$data/Strings/Dividers" <<'EOF'
A cargo ship full of <drug> slipped past customs. Prices have hit rock bottom!
The town is drowning in <drug>. Dealers are practically giving it away!
A rival crew is dumping cheap <drug> all over town. Prices have crashed!
Nobody wants <drug> this week. Sellers are desperate and prices have collapsed!
A college chemistry club cooked up a mountain of <drug>. Prices are in the basement!
A bumper crop of <drug> just rolled in. It's cheaper than candy!
The police sold off a seized stash of <drug> through a crooked sergeant. Prices have plunged!
A delivery van loaded with <drug> overturned downtown. Everybody grabbed some and prices are in free fall!
A talk-show host swore off <drug> on live TV. Demand has dried up and the price has dropped!
Three new suppliers of <drug> arrived in town on the same day. Prices are on the floor!
A smuggler's speedboat full of <drug> washed up on the beach. Prices have bottomed out!
The local gang is clearing out its old <drug> at fire-sale prices!
Word on the street says <drug> is out of fashion. You can get it for next to nothing!
A warehouse of <drug> was found behind the bus station and sold off for pocket money. Prices are way down!
EOF

# The rival dealer's name is a first name from line 1 and a last name from
# line 2, each list separated by single blanks (so a name holds no blank).
{
  printf '%s\n' "Rico Dante Marco Vinnie Tariq Jax Luca Dmitri Felix Omar Cassius Benny Nico Sergei Tomas Rafael Darius Milo Kenji Vance Remy Ivan Tito Angelo Cruz Zane Boris Lonnie Dex Silas"
  printf '%s\n' "Varga Kessler Moreau Okafor Brandt Castell Rourke Sorensen Vukovic Marchetti Calloway Drayton Quill Navarro Petrakis Stroud Halloran Ferris Ashby Lindqvist Abara Rasko Voss Tremaine Keel Santori Blackwood Szabo Delgado Mercer"
} > "$data/Strings/Names"

# The read-me: a real RTF document that a word processor or text editor
# with RTF support opens from Help > View Read Me...
cat > "$data/Read Me!.rtf" <<'EOF'
{\rtf1\ansi\ansicpg1252\deff0
{\fonttbl{\f0\fswiss Helvetica;}{\f1\froman Times New Roman;}}
{\colortbl;\red40\green40\blue40;\red150\green20\blue20;\red20\green80\blue40;}
\paperw11900\paperh16840\margl1300\margr1300\margt1200\margb1200
\f0\fs22\cf1\sa120

{\pard\qc\sa60\b\fs48\cf2 Vantorra\par}
{\pard\qc\sa300\i\fs24 Buy low. Sell high. Stay out of jail.\par}

{\pard\sb240\sa120\b\fs30\cf3 Welcome\par}
\pard\sa120 You arrive in town with $2,000 in your pocket and a $5,500 debt to the local loan shark. You have a few weeks to turn that into as much money as you can by trading on the street. Prices jump around from day to day and from place to place; the trick is to buy where something is cheap and sell where it is dear, while the police, muggers, addicts and the loan shark's friends do their best to spoil your plans.\par

{\pard\sb240\sa120\b\fs30\cf3 Starting a game\par}
\pard\sa120 The {\b Where To, Boss?} window opens when the program starts and after every game. Step through the areas with the {\b <} and {\b >} buttons; each area has five places, its own picture and its own loan shark. Click a place to start there, or leave the list alone to start somewhere at random. Choose how many days the game lasts (15, 30, 60, 90 or 120) and the mode:\par
\pard\li360\fi-240\sa60\bullet\tab {\b Normal} - you have all the time in the world to think about each day.\par
\pard\li360\fi-240\sa120\bullet\tab {\b Clockrush} - a clock runs while you play, and at the end your money is divided by the number of seconds you took. Fast hands win.\par
\pard\sa120 Then press {\b Let's Rock}.\par

{\pard\sb240\sa120\b\fs30\cf3 Days\par}
\pard\sa120 Almost everything you do in a day is free: buying, selling, banking and shopping. A day passes when you move to another place ({\b Go There}), fly to another area, or stay in hospital. When the last day is over the game ends. On the final day the Go There button reads {\b End Game}.\par
\pard\sa120 Every morning new prices are drawn, your debt grows by 18% and your bank balance by 9%, and anything can happen: a price may crash or soar, a dealer may make you an offer, or the police may pick up your trail.\par

{\pard\sb240\sa120\b\fs30\cf3 Buying and selling\par}
\pard\sa120 The list on the left shows what is on sale where you are, how many units you carry and today's price. Select a line and press {\b Buy} or {\b Sell} (or double-click the line), type the quantity and confirm. You can only carry as much as your coat holds: it starts with room for 100 units, and the status box below the list shows how full it is.\par
\pard\sa120 Now and then a drug is off the market for the day; it shows a grey cross and a price of $0. The small arrows beside each drug show whether its price is up or down - compared with what you paid if you hold some, or with yesterday otherwise. Choose in the Preferences whether you see arrows always, only for drugs you hold, or never.\par
\pard\sa120 {\b Dump Stash} gets rid of everything you carry in one go, at a price no better than the lowest you will see for each drug. Use it when the coat is heavy and trouble is near.\par
\pard\sa120 The buttons {\b Price Chart}, {\b Price History} and {\b Transactions} open side windows with the price range of every drug in this game, a graph of one drug's price day by day, and a record of every purchase, sale and payment you have made.\par

{\pard\sb240\sa120\b\fs30\cf3 Getting around\par}
\pard\li360\fi-240\sa60\bullet\tab {\b Go There} takes you to the selected place in the same area. It costs a day.\par
\pard\li360\fi-240\sa60\bullet\tab {\b Boost Car} steals a car and gets you there without losing the day - but one time in five the police give chase, and now and then the car turns out to belong to the police themselves.\par
\pard\li360\fi-240\sa120\bullet\tab The {\b Airport} tab flies you to another area. Pick the area and, if you like, the place to land in, and press {\b Fly!}. The ticket price changes daily. A flight costs a day, gives you a different set of drugs to trade, and ends any deal with a chemistry student. If you fly with drugs in your coat, airport security may take an interest in you.\par

{\pard\sb240\sa120\b\fs30\cf3 The bank and the loan shark\par}
\pard\sa120 The {\b Finances} tab holds both. Money in the bank is safe from muggers and earns 9% a day. Type an amount and press {\b Deposit} or {\b Withdraw}; tick {\b All} to deposit all your cash, and {\b Except} to keep a set amount in your pocket (the program remembers that amount for your next game). {\b All funds} withdraws the whole balance.\par
\pard\sa120 The loan shark charges 18% a day, so pay him back as early as you can with {\b Repay}. He will lend you more with {\b Borrow}, but only once a day, never on your first day and never beyond a total debt of $500,000. Leave a debt standing too long and his henchmen may come round to discuss it with your face. The loan shark's name depends on the area you are in; he remembers you wherever you go.\par

{\pard\sb240\sa120\b\fs30\cf3 The hospital\par}
\pard\sa120 Gunfights and henchmen cost health, shown under the market list. A day in hospital gives you back 10 health points at the price shown on the {\b Hospital} tab; {\b Stay Until Healed} keeps you in bed until you are fully well, one day for every 10 points. The police never bother you on the morning you leave hospital.\par

{\pard\sb240\sa120\b\fs30\cf3 Guns\par}
\pard\sa120 The {\b Gun Shop} tab sells three handguns and three rifles. Press {\b Handguns} or {\b Rifles}, step through the weapons with the little arrows, and check each one's damage, accuracy and price before you press {\b Buy}. You can own one of each. There is no trade-in: a new gun simply replaces the old one. Muggers and addicts leave an armed dealer alone, and each gun you carry makes the loan shark's henchmen a little gentler.\par

{\pard\sb240\sa120\b\fs30\cf3 The police\par}
\pard\sa120 When the police catch up with you, a gunfight window opens and shows your health. Click the picture of the rifle or the handgun to shoot with it, or press {\b Run!} to try to get away - if they miss you as you run, you are gone. Win the fight and you may find a good deal of cash on the officers, and sometimes their car is worth selling too. Lose it and you are arrested.\par
\pard\sa120 An arrest costs you everything you carry: your drugs, your guns, your vest and any coat upgrades, and you spend one to three days in jail (two more if they catch you wearing a stolen police vest). A lawyer on your payroll gets you off every time and even arranges free hospital treatment.\par

{\pard\sb240\sa120\b\fs30\cf3 Offers and surprises\par}
\pard\li360\fi-240\sa60\bullet\tab {\b A bigger coat} - 25 more units of room, for a price.\par
\pard\li360\fi-240\sa60\bullet\tab {\b A kevlar vest} - raises your maximum health to 150. It is stolen police property, which a judge will not like.\par
\pard\li360\fi-240\sa60\bullet\tab {\b A lawyer} - charges a fee every day and keeps you out of jail. Untick the box next to his icon to let him go. He is paid from your cash, or from the bank when your pockets are empty; if you cannot pay, he leaves.\par
\pard\li360\fi-240\sa60\bullet\tab {\b A chemistry student} - for a daily wage he cooks one drug in his college lab and delivers 3 to 15 units every morning, as long as your coat has room. Untick his box to fire him. A flight out of the area ends the arrangement.\par
\pard\li360\fi-240\sa60\bullet\tab {\b A shady deal} - a stranger sells a batch at half the lowest price of the game. Usually it is a bargain; one time in five it is a police sting.\par
\pard\li360\fi-240\sa120\bullet\tab {\b A rival dealer} - claims the place you are in and wants money to let you stay. Pay him, or leave for the next place (which costs the day).\par
\pard\sa120 Then there are the muggers, who take half your cash, and the addicts, who take half of what you carry. Keep your money in the bank and a gun in your coat.\par

{\pard\sb240\sa120\b\fs30\cf3 The end of the game and high scores\par}
\pard\sa120 When the days run out, your score is your net worth: cash plus bank balance minus debt. In a Clockrush game it is that money divided by the seconds you played. If the score makes the top ten for the length and mode you played, you can enter your name in the {\b Vantorra Highs} table ({\b Extras > High Scores}). Each game length has its own tables for Normal and Clockrush. With a dealer account set in the Preferences you can also send a score to the online table.\par

{\pard\sb240\sa120\b\fs30\cf3 Saving and loading\par}
\pard\sa120 {\b File > Save} and {\b Save As...} store the game you are playing; {\b File > Load...} picks it up again, also after the program has been closed. A loaded game always continues in Normal mode. When you close a running game, the program asks whether to save it first (you can turn the question off in the Preferences).\par

{\pard\sb240\sa120\b\fs30\cf3 The area editor\par}
\pard\sa120 Tired of the same streets? {\b Extras > Area Editor} lists every area. {\b New Area} and {\b Edit Area} open an editor where you give the area a name, five places, a loan shark and a picture (160 by 120 pixels looks best). {\b Delete Area} moves an area's folder to the trash. Areas live in the {\b Areas} folder of the game's data folder, one folder per area with a small text file called {\b Area Info}; the editor writes it for you.\par

{\pard\sb240\sa120\b\fs30\cf3 Preferences\par}
\pard\sa120 {\b Edit > Preferences...} switches sounds on and off, sets when the price arrows show, whether closing a game asks to save it, whether the program looks for a newer version at start-up, how transparent the pop-up windows are, and your dealer account for the online high scores.\par

{\pard\sb240\sa120\b\fs30\cf3 A few tips\par}
\pard\li360\fi-240\sa60\bullet\tab Pay off the loan shark early. At 18% a day the debt doubles in under five days.\par
\pard\li360\fi-240\sa60\bullet\tab Keep spare cash in the bank, where it grows and no mugger can reach it.\par
\pard\li360\fi-240\sa60\bullet\tab A crash is a chance to buy; a surge is a chance to sell.\par
\pard\li360\fi-240\sa60\bullet\tab Buy a gun before you carry a fortune around.\par
\pard\li360\fi-240\sa120\bullet\tab Watch the clock in Clockrush: a good trade made slowly can be worth less than a fair one made fast.\par

{\pard\sb360\qc\i\fs18 Good luck out there.\par}
}
EOF

find "$data" -type f \( -name 'Area Info' -o -path '*/Strings/*' -o -name '*.rtf' \) | sort
