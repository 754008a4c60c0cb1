#pragma once
// The shell's display texts: the main bundle's translation under the key "<English> [<comment>]", the English
// text when there is none. The comment keeps apart texts that read alike in English.

#include <string>
#include <string_view>

std::string Localise(std::string_view english, std::string_view comment);
