#include "aids/CharAligner.h"

#include "text/ShiftJis.h"

namespace sorvin {

bool CharAligner::isCharStart(std::size_t pos) {
    if (pos == 0 || pos >= m_text.size())
        return true;
    const auto* t = reinterpret_cast<const unsigned char*>(m_text.data());
    // A lead byte never takes a line-end byte as its second half.
    if (t[pos] == sjis::kCr || t[pos] == sjis::kLf)
        return true;
    // After a single-byte character or a trail byte a new character begins.
    if (!sjis::isLeadByte(t[pos - 1]))
        return true;

    std::size_t runStart;
    if (m_runStart < m_runEnd && m_runStart <= pos && pos <= m_runEnd) {
        runStart = m_runStart;
    } else {
        std::size_t q = pos;
        while (q > 0 && sjis::isLeadByte(t[q - 1])) {
            if (q - 1 >= m_runStart && q - 1 < m_runEnd) {
                q = m_runStart;
                break;
            }
            --q;
        }
        runStart = q;
        m_runStart = runStart;
        m_runEnd = pos;
    }
    return (pos - runStart) % 2 == 0;
}

} // namespace sorvin
