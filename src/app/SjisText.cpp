/*
 * Converts between Shift-JIS bytes and QString by way of Cp932Codec's UTF-16 decode and encode.
 */
#include "app/SjisText.h"

#include "text/Cp932Codec.h"

namespace sorvin {

QString fromSjis(std::string_view bytes) {
    return QString::fromStdU16String(Cp932Codec::decode(bytes));
}

std::string toSjis(const QString& text) {
    return Cp932Codec::encode(utf16View(text)).bytes;
}

} // namespace sorvin
