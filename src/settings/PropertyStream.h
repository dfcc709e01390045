#pragma once

#include "IniFile.h"

#include <string>
#include <string_view>

// A byte stream kept in a settings section as lines of hexadecimal digits, the
// way the print component's settings are stored:
//   <prefix>_c  = number of lines, in decimal
//   <prefix>_d0 = first line, 64 upper-case hex digits (32 bytes) ...
//   <prefix>_d<c-1> = last line, shorter when the length is not a multiple of 32
namespace sorvin::settings {

inline constexpr std::string_view kPrintSettingsSection = "StringsPrinter1";
inline constexpr std::string_view kPrintSettingsPrefix = "Property";
inline constexpr std::size_t kStreamBytesPerLine = 32;

// Writes `bytes`: reads the old line count, deletes the lines the new stream no
// longer needs (from the last down; the count key too when the stream is
// empty), then writes the count and the lines in order. Throws IniWriteError as
// IniFile does; the keys written before the failure keep their new values.
void storeByteStream(IniFile& ini, std::string_view section, std::string_view prefix,
                     std::string_view bytes);

// Reads the stream back. An absent, non-numeric or non-positive count gives an
// empty stream; a missing line counts as empty; a pair of characters that is not
// hexadecimal gives the byte 0 and a single character left at the end of a line
// is read as a one-digit number. An empty result means "nothing stored": the
// caller keeps its design values.
std::string loadByteStream(const IniFile& ini, std::string_view section, std::string_view prefix);

} // namespace sorvin::settings
