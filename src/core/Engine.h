#pragma once
// The text cipher of stored secrets and tables: RC4 under the first five bytes of a key, each
// output byte written as three decimal digits.
#include <string>

namespace Engine {

std::string encrypter(const std::string& plain, const std::string& key);
// Reads back what encrypter wrote; text that is not whole groups of three digits gives what the
// complete groups decipher to.
std::string decrypt(const std::string& digits, const std::string& key);

}  // namespace Engine
