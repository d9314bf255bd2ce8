// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dosbox/dos_names.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include <QHash>
#include <QSet>
#include <QVarLengthArray>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace tarvello::platform::dos {

namespace {

// The first eight bytes of a text, zero padded, the first one most significant: such words order
// as the texts do, and a prefix of n bytes is the word shifted right by 8 * (8 - n) bits.
quint64 leadingWord(QByteArrayView text)
{
    if (text.size() >= 8)
        return qFromBigEndian<quint64>(text.data());
    quint64 word = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        word |= quint64(uchar(text[i])) << (8 * (7 - i));
    return word;
}

quint64 prefixOf(quint64 word, qsizetype bytes)
{
    return bytes <= 0 ? 0 : word >> (8 * (8 - bytes));
}

// A word whose bytes after the first ones given are all 0xFF.
quint64 onesAfter(qsizetype bytes)
{
    return bytes >= 8 ? 0 : ~quint64(0) >> (8 * bytes);
}

// A name of at most 12 characters (every name DOSBox gives is one), kept as two such words and
// its size: names compare with two integer comparisons, and hash cheaply.
struct ShortName
{
    quint64 high = 0;
    quint64 low = 0;
    qint8 size = 0;

    explicit ShortName(QByteArrayView text)
        : high(leadingWord(text)), low(leadingWord(text.size() > 8 ? text.sliced(8) : QByteArrayView())),
          size(qint8(std::min<qsizetype>(text.size(), 16)))
    {
    }
    QByteArray text() const
    {
        QByteArray bytes(size, '\0');
        for (qsizetype i = 0; i < size; ++i)
            bytes[i] = char((i < 8 ? high >> (8 * (7 - i)) : low >> (8 * (15 - i))) & 0xFF);
        return bytes;
    }
    friend bool operator==(const ShortName &, const ShortName &) = default;
    friend bool operator<(const ShortName &a, const ShortName &b)
    {
        // Word by word, without a tuple: every search in the blocks makes many of these.
        if (a.high != b.high)
            return a.high < b.high;
        if (a.low != b.low)
            return a.low < b.low;
        return a.size < b.size;
    }
};

size_t qHash(const ShortName &name, size_t seed = 0)
{
    return qHashMulti(seed, name.high, name.low, name.size);
}

// A "~N" name as DOSBox files it.
struct NumberedName
{
    ShortName name;
    qint8 tilde = -1;     // the first "~"
    qint8 numberSize = 0; // from the "~" up to the next dot or the end
    int number = 0;       // the N

    NumberedName(QByteArrayView text, int n) : name(text), tilde(qint8(text.indexOf('~'))), number(n)
    {
        const qsizetype numberEnd = tilde < 0 ? -1 : text.indexOf('.', tilde);
        numberSize = qint8((numberEnd < 0 ? text.size() : numberEnd) - tilde);
    }
    friend bool operator<(const NumberedName &a, const NumberedName &b) { return a.name < b.name; }
};

// The new name that a number is looked for, with the length of its base (at most 8).
struct Wanted
{
    QByteArrayView name;
    qsizetype base = 0;
    quint64 leading = 0;
};

// How DOSBox orders a new name against a numbered one when it looks for the next N: on the
// characters before the "~", or on as many of the new base as the numbered name leaves room for.
int compareWithNumbered(const Wanted &wanted, const NumberedName &numbered)
{
    if (numbered.tilde < 0)
        return wanted.name.compare(numbered.name.text());
    const qsizetype count = wanted.base > numbered.tilde + numbered.numberSize
                                ? wanted.base - numbered.numberSize
                                : numbered.tilde;
    const qsizetype ofWanted = std::min(count, wanted.name.size());
    const qsizetype ofNumbered = std::min<qsizetype>(count, numbered.name.size);
    const qsizetype common = std::min(ofWanted, ofNumbered);
    if (common > 8) // the "~" of every name DOSBox numbers stands within its first 7 characters
        return wanted.name.first(ofWanted).compare(QByteArrayView(numbered.name.text()).first(ofNumbered));
    const quint64 a = prefixOf(wanted.leading, common);
    const quint64 b = prefixOf(numbered.name.high, common);
    if (a != b)
        return a < b ? -1 : 1;
    return ofWanted < ofNumbered ? -1 : (ofWanted > ofNumbered ? 1 : 0);
}

// The text before the "~" of a numbered name, as a key of its own; none for a longer one.
std::optional<quint64> stemKey(const NumberedName &numbered)
{
    if (numbered.tilde < 0 || numbered.tilde > 7)
        return std::nullopt;
    return quint64(numbered.tilde) << 56 | prefixOf(numbered.name.high, numbered.tilde);
}

// Per stem (a stemKey), the shortest "~N" part among its names: an open-addressed table, since
// the search asks it up to eight times for every new name.
class StemTable
{
public:
    // The shortest "~N" part of the stem, or 0 for a stem that no name has.
    qint8 leastNumberSize(quint64 key) const
    {
        if (m_slots.empty())
            return 0;
        for (size_t slot = indexOf(key);; slot = (slot + 1) & (m_slots.size() - 1)) {
            if (m_slots[slot].numberSize == 0 || m_slots[slot].key == key)
                return m_slots[slot].numberSize;
        }
    }

    void add(quint64 key, qint8 numberSize)
    {
        if ((m_used + 1) * 2 > m_slots.size())
            grow();
        for (size_t slot = indexOf(key);; slot = (slot + 1) & (m_slots.size() - 1)) {
            Slot &here = m_slots[slot];
            if (here.numberSize == 0) {
                here = {key, numberSize};
                ++m_used;
                return;
            }
            if (here.key == key) {
                here.numberSize = std::min(here.numberSize, numberSize);
                return;
            }
        }
    }

private:
    struct Slot
    {
        quint64 key = 0;
        qint8 numberSize = 0; // 0: free (every "~N" part has at least 2 characters)
    };

    size_t indexOf(quint64 key) const
    {
        return size_t((key * 0x9E3779B97F4A7C15ull) >> 32) & (m_slots.size() - 1);
    }

    void grow()
    {
        std::vector<Slot> old(std::max<size_t>(m_slots.size() * 2, 64));
        old.swap(m_slots);
        m_used = 0;
        for (const Slot &slot : old) {
            if (slot.numberSize != 0)
                add(slot.key, slot.numberSize);
        }
    }

    std::vector<Slot> m_slots;
    size_t m_used = 0;
};

QByteArrayView withoutLastDot(QByteArrayView name)
{
    if (name.endsWith('.') && name != "." && name != "..")
        name.chop(1);
    return name;
}

} // namespace

class FolderNames::Kept : public QSet<ShortName>
{
};

// The "~N" names in the order DOSBox keeps them, in blocks; a Fenwick tree of the blocks' sizes
// finds the block of a rank, and the rank of a block, in a few steps, and the blocks' first
// names find the place of a name. So finding a name by its rank, or a rank by a name, and adding
// one cost a few steps over the blocks and one short move inside one of them.
class FolderNames::Numbered
{
public:
    explicit Numbered(int namesPerBlock) : m_blockSize(size_t(std::max(namesPerBlock, 2))) {}

    qsizetype size() const { return m_size; }

    const NumberedName &at(qsizetype rank) const
    {
        // A search ends among the names of one block: it asks that one again and again.
        if (rank < m_hintStart || rank >= m_hintStart + qsizetype(m_blocks[m_hintBlock].size())) {
            const Place place = placeOf(rank);
            m_hintBlock = place.block;
            m_hintStart = rank - place.offset;
        }
        return m_blocks[m_hintBlock][size_t(rank - m_hintStart)];
    }

    // Files the name where std::upper_bound puts it, by the text it is filed by (which may
    // differ from its own in a last lone dot).
    void file(const ShortName &filedBy, const NumberedName &name)
    {
        const Place place =
            m_inOrder ? upperPlaceInOrder(filedBy) : placeOfEnd(upperBoundOutOfOrder(filedBy));
        const qsizetype rank = startOf(place.block) + place.offset;
        insert(place, name);
        // A name filed by its text with a last lone dot, stored without it, can come before the
        // name in front of it; from then on only the steps of the searches themselves hold.
        if (m_inOrder && rank > 0 && name < at(rank - 1))
            m_inOrder = false;
        if (const std::optional<quint64> key = stemKey(name)) {
            m_leastNumberSize.add(*key, name.numberSize);
        } else {
            ++m_untracked;
        }
    }

    bool contains(const ShortName &name) const
    {
        if (m_inOrder) {
            const Place place = upperPlaceInOrder(name);
            const qsizetype after = startOf(place.block) + place.offset;
            return after > 0 && at(after - 1).name == name;
        }
        return std::any_of(m_blocks.begin(), m_blocks.end(), [&name](const auto &names) {
            return std::any_of(names.begin(), names.end(),
                               [&name](const NumberedName &n) { return n.name == name; });
        });
    }

    // The ranks between which DOSBox's search for the new name can meet a name that it does not
    // order as plain text does, or that matches: the names that begin with the shortest text
    // before a "~" that the new name also begins with (all other names are either before it or
    // after it). None when no name has such a text: then no name matches.
    std::optional<std::pair<qsizetype, qsizetype>> unsettledRanks(const Wanted &wanted) const
    {
        if (m_untracked > 0 || !m_inOrder)
            return std::pair<qsizetype, qsizetype>{0, m_size};
        for (qsizetype tilde = 0; tilde <= std::min<qsizetype>(wanted.name.size(), 7); ++tilde) {
            if (m_leastNumberSize.leastNumberSize(quint64(tilde) << 56 | prefixOf(wanted.leading, tilde)) !=
                0) {
                ShortName begin(wanted.name.first(tilde));
                ShortName end = begin;
                end.high |= onesAfter(tilde);
                end.low = ~quint64(0);
                end.size = 16;
                const Place first = upperPlaceInOrder(begin);
                const Place last = upperPlaceInOrder(end);
                return std::pair{startOf(first.block) + first.offset, startOf(last.block) + last.offset};
            }
        }
        return std::nullopt;
    }

    // The N of the numbered name that DOSBox stops at when it walks on from the one at the rank,
    // which matches, while the next ones match too.
    int lastMatchFrom(const Wanted &wanted, qsizetype rank) const
    {
        int found = 0;
        do {
            // When every name of this one's stem matches, the walk goes through them all.
            if (const NumberedName &name = at(rank); m_inOrder && everyOneMatches(wanted, name)) {
                const Place end = upperPlaceInOrder(endOfStem(name));
                rank = startOf(end.block) + end.offset - 1;
            }
            found = at(rank).number;
            ++rank;
        } while (rank < m_size && compareWithNumbered(wanted, at(rank)) == 0);
        return found;
    }

private:
    struct Place
    {
        size_t block = 0;
        qsizetype offset = 0;
    };

    // The block that holds the rank, and where in it.
    Place placeOf(qsizetype rank) const
    {
        size_t position = 0;
        qsizetype rest = rank;
        for (size_t step = m_treeTop; step > 0; step >>= 1) {
            if (position + step < m_tree.size() && m_tree[position + step] <= rest) {
                position += step;
                rest -= m_tree[position];
            }
        }
        return {position, rest};
    }

    // The same, where the rank just after the last name is the end of the last block.
    Place placeOfEnd(qsizetype rank) const
    {
        if (rank < m_size || m_blocks.empty())
            return placeOf(rank);
        return {m_blocks.size() - 1, qsizetype(m_blocks.back().size())};
    }

    qsizetype startOf(size_t block) const
    {
        qsizetype start = 0;
        for (size_t position = block; position > 0; position &= position - 1)
            start += m_tree[position];
        return start;
    }

    Place upperPlaceInOrder(const ShortName &name) const
    {
        const size_t after =
            size_t(std::upper_bound(m_fronts.begin(), m_fronts.end(), name) - m_fronts.begin());
        if (after == 0)
            return {0, 0};
        const std::vector<NumberedName> &names = m_blocks[after - 1];
        const auto at = std::upper_bound(
            names.begin(), names.end(), name,
            [](const ShortName &n, const NumberedName &numbered) { return n < numbered.name; });
        return {after - 1, at - names.begin()};
    }

    // Out of order (see file), only upper_bound's own steps give its answer.
    qsizetype upperBoundOutOfOrder(const ShortName &name) const
    {
        qsizetype first = 0;
        qsizetype length = m_size;
        while (length > 0) {
            const qsizetype half = length >> 1;
            const qsizetype middle = first + half;
            if (name < at(middle).name) {
                length = half;
            } else {
                first = middle + 1;
                length = length - half - 1;
            }
        }
        return first;
    }

    void insert(const Place &place, const NumberedName &name)
    {
        m_hintStart = std::numeric_limits<qsizetype>::max();
        if (m_blocks.empty()) {
            m_blocks.push_back(newBlock());
            m_blocks.back().push_back(name);
            m_fronts.push_back(name.name);
            rebuildTree();
            ++m_size;
            return;
        }
        std::vector<NumberedName> &names = m_blocks[place.block];
        names.insert(names.begin() + place.offset, name);
        m_fronts[place.block] = names.front().name;
        ++m_size;
        if (names.size() > m_blockSize) {
            const qsizetype half = qsizetype(names.size() / 2);
            std::vector<NumberedName> upper = newBlock();
            upper.assign(names.begin() + half, names.end());
            names.erase(names.begin() + half, names.end());
            m_fronts.insert(m_fronts.begin() + qsizetype(place.block) + 1, upper.front().name);
            m_blocks.insert(m_blocks.begin() + qsizetype(place.block) + 1, std::move(upper));
            rebuildTree();
            return;
        }
        for (size_t position = place.block + 1; position < m_tree.size();
             position += position & (~position + 1))
            ++m_tree[position];
    }

    // Room for as many names as a block holds before it splits, so that it never moves.
    std::vector<NumberedName> newBlock() const
    {
        std::vector<NumberedName> names;
        names.reserve(m_blockSize + 1);
        return names;
    }

    void rebuildTree()
    {
        m_tree.assign(m_blocks.size() + 1, 0);
        for (size_t position = 1; position < m_tree.size(); ++position) {
            m_tree[position] += qsizetype(m_blocks[position - 1].size());
            if (const size_t parent = position + (position & (~position + 1)); parent < m_tree.size())
                m_tree[parent] += m_tree[position];
        }
        m_treeTop = 1;
        while (m_treeTop * 2 < m_tree.size())
            m_treeTop *= 2;
    }

    // Given that the name matches: true when so does every name with the same text before its
    // "~" (all of them are matched on that text alone), which in DOSBox's order stand together.
    bool everyOneMatches(const Wanted &wanted, const NumberedName &name) const
    {
        const std::optional<quint64> key = stemKey(name);
        const qint8 least = key ? m_leastNumberSize.leastNumberSize(*key) : 0;
        return least != 0 && wanted.base <= name.tilde + least;
    }

    // A text after every name that begins with this name's stem and "~".
    static ShortName endOfStem(const NumberedName &numbered)
    {
        ShortName end = numbered.name;
        end.high |= onesAfter(numbered.tilde + 1);
        end.low = ~quint64(0);
        end.size = 16;
        return end;
    }

    size_t m_blockSize;
    std::vector<std::vector<NumberedName>> m_blocks;
    std::vector<ShortName> m_fronts; // each block's first name
    std::vector<qsizetype> m_tree;   // the Fenwick tree of the blocks' sizes, from 1
    size_t m_treeTop = 0;            // its highest power of two
    qsizetype m_size = 0;
    bool m_inOrder = true;
    StemTable m_leastNumberSize;
    qsizetype m_untracked = 0; // names without a stem of at most 7 characters
    mutable size_t m_hintBlock = 0;
    mutable qsizetype m_hintStart = std::numeric_limits<qsizetype>::max();
};

FolderNames::FolderNames(int namesPerBlock)
    : m_kept(std::make_unique<Kept>()), m_numbered(std::make_unique<Numbered>(namesPerBlock))
{
}

FolderNames::~FolderNames() = default;

DosName FolderNames::addEntry(QByteArrayView hostName)
{
    // Upper case as DOSBox makes it (ASCII letters only), with every blank dropped.
    QVarLengthArray<char, 256> upper(hostName.size());
    char *end = upper.data();
    for (const char c : hostName) {
        *end = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
        end += c != ' ';
    }
    bool numbered = end - upper.data() != hostName.size();
    QByteArrayView name(upper.constData(), end - upper.data());
    qsizetype dot = name.indexOf('.');
    if (dot >= 0 && name.size() - dot > 4) {
        // Everything from the first dot on is too long for an extension: leading dots go too.
        qsizetype leading = 0;
        while (leading < name.size() && name.at(leading) == '.')
            ++leading;
        name = name.sliced(leading);
        numbered = true;
        dot = name.indexOf('.');
    }
    const qsizetype baseLength = dot < 0 ? name.size() : dot;
    if (!numbered) {
        // Here the name has at most 8 characters before its dot and 3 after it. Only a name with
        // a "~" can be one that DOSBox numbered.
        const QByteArrayView asItIs = withoutLastDot(name);
        const ShortName key(asItIs);
        if (baseLength <= 8 && !m_kept->contains(key) &&
            !(asItIs.contains('~') && m_numbered->contains(key))) {
            m_kept->insert(key);
            return DosName(asItIs);
        }
    }

    const int number = nextNumber(name);
    char digits[16];
    const qsizetype digitCount = std::to_chars(digits, digits + sizeof digits, number).ptr - digits;
    const qsizetype kept = baseLength + digitCount + 1 > 8 ? 8 - digitCount - 1 : baseLength;
    // At most eight characters, "~", the digits and four of the extension.
    char filed[8 + 1 + sizeof digits + 4];
    qsizetype filedSize = std::max<qsizetype>(kept, 0);
    std::memcpy(filed, name.constData(), size_t(filedSize));
    filed[filedSize++] = '~';
    std::memcpy(filed + filedSize, digits, size_t(digitCount));
    filedSize += digitCount;
    if (dot >= 0) {
        const QByteArrayView extension = name.sliced(name.lastIndexOf('.'));
        const qsizetype extensionSize = std::min<qsizetype>(extension.size(), 4);
        std::memcpy(filed + filedSize, extension.constData(), size_t(extensionSize));
        filedSize += extensionSize;
    }
    const QByteArrayView shortName(filed, std::min<qsizetype>(filedSize, 12));
    // DOSBox files the numbered name by its text before a last lone dot goes.
    const QByteArrayView given = withoutLastDot(shortName);
    m_numbered->file(ShortName(shortName), NumberedName(given, number));
    return DosName(given);
}

int FolderNames::nextNumber(QByteArrayView name) const
{
    // DOSBox's own search: any numbered name that matches, then on while the next ones match,
    // taking the N of the last one; numbers start at 1.
    const qsizetype dot = name.indexOf('.');
    const Wanted wanted{name, std::min<qsizetype>(dot < 0 ? name.size() : dot, 8), leadingWord(name)};
    const auto unsettled = m_numbered->unsettledRanks(wanted);
    if (!unsettled)
        return 1;
    qsizetype low = 0;
    qsizetype high = m_numbered->size() - 1;
    while (low <= high) {
        const qsizetype middle = (low + high) / 2;
        // Outside those ranks the order is that of the names' texts.
        const int order = middle < unsettled->first     ? 1
                          : middle >= unsettled->second ? -1
                                                        : compareWithNumbered(wanted, m_numbered->at(middle));
        if (order > 0)
            low = middle + 1;
        else if (order < 0)
            high = middle - 1;
        else
            return m_numbered->lastMatchFrom(wanted, middle) + 1;
    }
    return 1;
}

namespace {

// The name before any numbering: upper case, without blanks, leading dots of a long extension
// or a last lone dot.
QByteArray plainName(QByteArrayView hostName)
{
    QByteArray name;
    for (const char c : hostName) {
        if (c != ' ')
            name += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    }
    const qsizetype dot = name.indexOf('.');
    if (dot >= 0 && name.size() - dot > 4) {
        while (name.startsWith('.'))
            name.remove(0, 1);
    }
    return withoutLastDot(name).toByteArray();
}

// The text before the "~" of a name of the form TEXT~DIGITS[.EXT], and the number; none for
// another name.
std::optional<std::pair<QByteArray, int>> numberedParts(const QByteArray &dosName)
{
    const qsizetype dot = dosName.indexOf('.');
    const QByteArray base = dot < 0 ? dosName : dosName.left(dot);
    const qsizetype tilde = base.lastIndexOf('~');
    bool isNumber = false;
    const int number = tilde < 0 ? 0 : base.mid(tilde + 1).toInt(&isNumber);
    if (!isNumber ||
        !std::all_of(base.begin() + tilde + 1, base.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::pair{base.left(tilde), number};
}

} // namespace

bool numbersAsDosBox074(const QString &version)
{
    return version == u"0.74"_s || version.startsWith(u"0.74-"_s);
}

bool dependsOnNumbering(const std::vector<ListedName> &folder, qsizetype index)
{
    const ListedName &entry = folder[size_t(index)];
    const QByteArray plain = plainName(entry.host);
    const bool numbered = entry.dos != plain;
    const auto parts = numberedParts(entry.dos);
    if (numbered && parts && parts->second >= 2)
        return true;
    for (qsizetype i = 0; i < qsizetype(folder.size()); ++i) {
        if (i == index)
            continue;
        const ListedName &other = folder[size_t(i)];
        const QByteArray otherPlain = plainName(other.host);
        // Whichever of the two the folder lists first keeps the name.
        if (otherPlain == plain || otherPlain == entry.dos)
            return true;
        // Which of two related names gets which N is the numbering's choice.
        if (parts && other.dos != otherPlain) {
            if (const auto otherParts = numberedParts(other.dos);
                otherParts &&
                (otherParts->first.startsWith(parts->first) || parts->first.startsWith(otherParts->first)))
                return true;
        }
    }
    return false;
}

} // namespace tarvello::platform::dos
