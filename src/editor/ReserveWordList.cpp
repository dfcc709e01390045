#include "editor/ReserveWordList.h"

#include "text/ShiftJis.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace sorvin {

namespace {

constexpr bool isAsciiUpper(unsigned char b) {
    return b >= 'A' && b <= 'Z';
}

// Lower-cases the single-byte ASCII letters; double-byte characters pass unchanged.
// Returns false when nothing would change, leaving `out` untouched.
bool foldCase(std::string_view s, std::string& out) {
    bool any = false;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t len = sjis::charLength(s, i);
        if (len == 1 && isAsciiUpper(static_cast<unsigned char>(s[i]))) {
            if (!any) {
                out.assign(s);
                any = true;
            }
            out[i] = static_cast<char>(s[i] - 'A' + 'a');
        }
        i += len;
    }
    return any;
}

std::string folded(std::string_view s) {
    std::string out;
    if (!foldCase(s, out))
        out.assign(s);
    return out;
}

std::string codes(std::initializer_list<unsigned> list) {
    std::string s;
    for (unsigned code : list) {
        s += static_cast<char>(code >> 8);
        s += static_cast<char>(code & 0xFF);
    }
    return s;
}

// Consecutive double-byte codes from `first` to `last`, both included.
void appendCodes(std::string& s, unsigned first, unsigned last) {
    for (unsigned code = first; code <= last; ++code) {
        s += static_cast<char>(code >> 8);
        s += static_cast<char>(code & 0xFF);
    }
}

std::vector<std::string> machineDependentEntries() {
    std::vector<std::string> list;
    list.reserve(91);
    // Entries 1-35, one double-byte character each.
    for (unsigned code :
         {0x8780u, 0x8781u, 0x8794u, 0x81E3u, 0x8798u, 0x81DAu, 0x81BFu, 0x81BEu, 0x81E7u,
          0x8793u, 0x81E6u, 0x81E0u, 0x81DFu, 0x81DBu, 0x8799u, 0x8740u, 0x8754u, 0x8741u,
          0x8755u, 0x8742u, 0x8756u, 0x8743u, 0x8757u, 0x8744u, 0x8758u, 0x8745u, 0x8759u,
          0x8746u, 0x875Au, 0x8747u, 0x875Bu, 0x8748u, 0x875Cu, 0x8749u, 0x875Du})
        list.push_back(codes({code}));
    // Entry 36: the trailing space is part of the entry, so no token ever equals it.
    list.push_back(codes({0xFA49}) + ' ');
    // Entries 37-84.
    for (unsigned code :
         {0x874Au, 0x874Bu, 0x874Cu, 0x874Du, 0x874Eu, 0x874Fu, 0x8750u, 0x8751u, 0x8752u, 0x8753u,
          0x8774u, 0x8770u, 0x8773u, 0x8783u, 0x8771u, 0x8775u, 0x8772u, 0x876Fu, 0x8782u, 0x8784u,
          0x875Fu, 0x8760u, 0x8761u, 0x8762u, 0x8763u, 0x8764u, 0x8765u, 0x8766u, 0x8767u, 0x8768u,
          0x8769u, 0x876Au, 0x876Bu, 0x876Cu, 0x876Du, 0x876Eu, 0x877Eu, 0x878Du, 0x878Eu, 0x878Fu,
          0x8789u, 0x8787u, 0x878Au, 0x8788u, 0x8785u, 0x878Cu, 0x8786u, 0x878Bu})
        list.push_back(codes({code}));
    // Entries 85-91: each one string of many characters, which only a run of kanji
    // that is exactly this string can equal. FA68 is left out of the first; the gaps
    // at FA7F and FB7F are there because 7F is no trail byte.
    std::string s;
    appendCodes(s, 0xFA5C, 0xFA67);
    appendCodes(s, 0xFA69, 0xFA7B);
    list.push_back(std::move(s));
    s.clear();
    appendCodes(s, 0xFA7C, 0xFA7E);
    appendCodes(s, 0xFA80, 0xFA9C);
    list.push_back(std::move(s));
    s.clear();
    appendCodes(s, 0xFA9D, 0xFABA);
    list.push_back(std::move(s));
    s.clear();
    appendCodes(s, 0xFABB, 0xFABC);
    appendCodes(s, 0xFB5C, 0xFB7B);
    list.push_back(std::move(s));
    s.clear();
    appendCodes(s, 0xFB7C, 0xFB7E);
    appendCodes(s, 0xFB80, 0xFB9C);
    list.push_back(std::move(s));
    s.clear();
    appendCodes(s, 0xFB9D, 0xFBBA);
    list.push_back(std::move(s));
    list.push_back(
        codes({0xFBBB, 0xFBBC, 0xE081, 0xE1E2, 0xE3E4, 0xE5E6, 0xE7E8, 0xE9EA, 0xFB4D, 0xFBFC}));
    return list;
}

} // namespace

ReserveWordList::ReserveWordList(std::vector<std::string> entries) : m_stored(std::move(entries)) {
    m_sorted.reserve(m_stored.size());
    for (const std::string& e : m_stored)
        m_sorted.push_back({folded(e), e});
    // Stable, so the first of several case-insensitive duplicates is the one kept.
    std::stable_sort(m_sorted.begin(), m_sorted.end(),
                     [](const Entry& a, const Entry& b) { return a.folded < b.folded; });
    m_sorted.erase(std::unique(m_sorted.begin(), m_sorted.end(),
                               [](const Entry& a, const Entry& b) { return a.folded == b.folded; }),
                   m_sorted.end());

    for (const Entry& e : m_sorted) {
        if (e.folded.empty()) {
            m_hasEmpty = true;
            continue;
        }
        std::size_t firstLength = 0;
        const unsigned key = firstKey(e.folded, firstLength);
        if (firstLength == e.folded.size()) {
            m_single.set(key);
            continue;
        }
        m_multiFirst.set(key);
        if (m_multiLength.size() <= e.folded.size())
            m_multiLength.resize(e.folded.size() + 1);
        m_multiLength[e.folded.size()] = true;
    }
}

const ReserveWordList& ReserveWordList::machineDependent() {
    static const ReserveWordList list(machineDependentEntries());
    return list;
}

std::vector<std::string> ReserveWordList::sortedEntries() const {
    std::vector<std::string> out;
    out.reserve(m_sorted.size());
    for (const Entry& e : m_sorted)
        out.push_back(e.original);
    return out;
}

bool ReserveWordList::containsSlow(std::string_view token) const {
    std::string buffer;
    const std::string_view key = foldCase(token, buffer) ? std::string_view(buffer) : token;
    const auto it =
        std::lower_bound(m_sorted.begin(), m_sorted.end(), key,
                         [](const Entry& e, std::string_view k) { return e.folded < k; });
    return it != m_sorted.end() && it->folded == key;
}

} // namespace sorvin
