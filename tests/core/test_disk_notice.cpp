// The whole sentences a player reads for each answer of the disk, as saved games, the settings and
// the areas each name where their write went: the disk in one place, the folder in another, and
// never the one where the other belongs.
#include <gtest/gtest.h>

#include "core/DiskNotice.h"

namespace {

using vt::Files::Problem;

const DiskNotice::Place kGames{"the disk", "the folder"};
const DiskNotice::Place kSettings{"the disk", "the folder \"/home/ada/.config/Vantorra\""};
const DiskNotice::Place kAreas{"the disk your areas are on", "your Areas folder"};

TEST(DiskNoticeTest, EachProblemIsOneWholeSentenceForEachPlace) {
    const char* const kFullOrNotWritable[] = {
        "The disk may be full, or the folder may not be writable.",
        "The disk may be full, or the folder \"/home/ada/.config/Vantorra\" may not be writable.",
        "The disk your areas are on may be full, or your Areas folder may not be writable.",
    };
    struct Case {
        Problem problem;
        const char* games;
        const char* settings;
        const char* areas;
    } cases[] = {
        {Problem::None, "", "", ""},
        {Problem::NoAccess, "Please make sure that the folder can be written to.",
         "Please make sure that the folder \"/home/ada/.config/Vantorra\" can be written to.",
         "Please make sure that your Areas folder can be written to."},
        {Problem::Full, "The disk may be full.", "The disk may be full.", "The disk your areas are on may be full."},
        {Problem::TooLong, "A name is too long for the disk.", "A name is too long for the disk.",
         "A name is too long for the disk your areas are on."},
        {Problem::DiskError, "The disk reported an error while writing; it may be failing.",
         "The disk reported an error while writing; it may be failing.",
         "The disk your areas are on reported an error while writing; it may be failing."},
        {Problem::Unconfirmed, "The disk did not confirm that it keeps the change; it may be failing.",
         "The disk did not confirm that it keeps the change; it may be failing.",
         "The disk your areas are on did not confirm that it keeps the change; it may be failing."},
        {Problem::Other, "The system would not make the change.", "The system would not make the change.",
         "The system would not make the change."},
        // Those a caller has no words of its own for read as the commonest cause.
        {Problem::Missing, kFullOrNotWritable[0], kFullOrNotWritable[1], kFullOrNotWritable[2]},
        {Problem::Link, kFullOrNotWritable[0], kFullOrNotWritable[1], kFullOrNotWritable[2]},
        {Problem::Taken, kFullOrNotWritable[0], kFullOrNotWritable[1], kFullOrNotWritable[2]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.problem));
        EXPECT_EQ(DiskNotice::Why(c.problem, kGames), c.games);
        EXPECT_EQ(DiskNotice::Why(c.problem, kSettings), c.settings);
        EXPECT_EQ(DiskNotice::Why(c.problem, kAreas), c.areas);
    }
}

}  // namespace
