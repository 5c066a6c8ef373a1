// The score server's reply as the error log keeps it. The first line of the input is the
// account's password, the rest the reply: whatever the reply holds, the excerpt stays short and
// never shows the password as it stands.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "lifecycle/ScoreSubmission.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t lineEnd = input.find('\n');
    if (lineEnd == std::string::npos) return 0;
    const std::string password = input.substr(0, lineEnd);
    const std::string reply = input.substr(lineEnd + 1);

    const std::string excerpt = ScoreSubmission::LoggedExcerpt(reply, password);
    // 200 characters of at most 4 bytes each, a cut mask and the ellipsis.
    if (excerpt.size() > 4 * ScoreSubmission::kLoggedReplyCharacters + 3) std::abort();
    if (excerpt.find_first_of("\r\n") != std::string::npos) std::abort();

    const std::string masked = ScoreSubmission::MaskPassword(reply, password);
    // Passwords that the mask itself could spell are left out of the check.
    const bool checkable = password.size() > 1 && password.find_first_of("*") == std::string::npos;
    if (checkable && masked.find(password) != std::string::npos) std::abort();
    return 0;
}
