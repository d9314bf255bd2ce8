// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The 8.3 names DOSBox gives the entries of a folder, worked out from their host names alone: as
// a table, and for large folders of clashing names against DOSBox's rules stated the plain way.

#include <algorithm>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>
#include <QSet>
#include <QStringList>
#include <QTest>

#include "platform/dosbox/dos_names.h"
#include "tests/support/test_main.h"

using namespace Qt::StringLiterals;
using namespace tarvello;

namespace {

// DOSBox's rules stated the plain way: every name given kept in one sorted list, every numbered
// one in another, each searched from scratch. Slow (each name costs the whole list), but clearly
// the rules themselves, so FolderNames, which must give the same names fast, is held against it.
class PlainFolderNames
{
public:
    QByteArray add(const QByteArray &hostName)
    {
        QByteArray name;
        bool numbered = false;
        for (const char c : hostName) {
            if (c == ' ')
                numbered = true;
            else
                name += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
        }
        qsizetype dot = name.indexOf('.');
        if (dot >= 0 && name.size() - dot > 4) {
            while (name.startsWith('.'))
                name.remove(0, 1);
            numbered = true;
            dot = name.indexOf('.');
        }
        const qsizetype baseLength = dot < 0 ? name.size() : dot;
        if (!numbered)
            numbered =
                baseLength > 8 || std::binary_search(m_names.begin(), m_names.end(), withoutLastDot(name));
        QByteArray shortName = withoutLastDot(name);
        if (numbered) {
            const int number = nextNumber(name);
            const QByteArray digits = QByteArray::number(number);
            const qsizetype kept = baseLength + digits.size() + 1 > 8 ? 8 - digits.size() - 1 : baseLength;
            QByteArray filed = name.left(kept) + '~' + digits;
            if (dot >= 0)
                filed += name.mid(name.lastIndexOf('.')).left(4);
            filed.truncate(12);
            const auto at = std::upper_bound(m_numbered.begin(), m_numbered.end(), filed,
                                             [](const QByteArray &a, const auto &b) { return a < b.first; });
            shortName = withoutLastDot(filed);
            m_numbered.insert(at, {shortName, number});
        }
        m_names.insert(std::upper_bound(m_names.begin(), m_names.end(), shortName), shortName);
        return shortName;
    }

private:
    static QByteArray withoutLastDot(QByteArray name)
    {
        if (name.endsWith('.') && name != "." && name != "..")
            name.chop(1);
        return name;
    }

    // Against "X~N", on the text before the "~", or on as much of the new base as "X~N" leaves.
    static int compareWithNumbered(const QByteArray &name, const QByteArray &numbered)
    {
        const qsizetype tilde = numbered.indexOf('~');
        const qsizetype numberEnd = numbered.indexOf('.', tilde);
        const qsizetype numberSize = (numberEnd < 0 ? numbered.size() : numberEnd) - tilde;
        const qsizetype nameDot = name.indexOf('.');
        const qsizetype nameBase = std::min<qsizetype>(nameDot < 0 ? name.size() : nameDot, 8);
        const qsizetype count = nameBase > tilde + numberSize ? nameBase - numberSize : tilde;
        return name.left(count).compare(numbered.left(count));
    }

    // A halving search that stops at the first match, then walks on while the next ones match.
    int nextNumber(const QByteArray &name) const
    {
        qsizetype low = 0;
        qsizetype high = qsizetype(m_numbered.size()) - 1;
        while (low <= high) {
            qsizetype middle = (low + high) / 2;
            const int order = compareWithNumbered(name, m_numbered[size_t(middle)].first);
            if (order > 0) {
                low = middle + 1;
            } else if (order < 0) {
                high = middle - 1;
            } else {
                int found = 0;
                do
                    found = m_numbered[size_t(middle++)].second;
                while (middle < qsizetype(m_numbered.size()) &&
                       compareWithNumbered(name, m_numbered[size_t(middle)].first) == 0);
                return found + 1;
            }
        }
        return 1;
    }

    std::vector<QByteArray> m_names;
    std::vector<std::pair<QByteArray, int>> m_numbered;
};

// Host names made of a few pieces, so that they clash often and in every way DOSBox knows.
QList<QByteArray> clashingNames(quint32 seed, int count, const QList<QByteArray> &stems)
{
    static const QList<QByteArray> middles{"", " ", "1", " 2", "x", "~1", "~12", ".", " ~", "\xe9"};
    static const QList<QByteArray> ends{".gb", ".GB", ".gbc", ".sav", "", ".", ".tar.gz", ".gb.bak", ". x"};
    QRandomGenerator random(seed);
    QSet<QByteArray> seen;
    QList<QByteArray> names;
    while (names.size() < count) {
        QByteArray name = stems.at(random.bounded(int(stems.size())));
        for (int i = random.bounded(3); i > 0; --i)
            name += middles.at(random.bounded(int(middles.size())));
        if (random.bounded(2) == 0)
            name += QByteArray::number(random.bounded(count));
        name += ends.at(random.bounded(int(ends.size())));
        if (name != "." && name != ".." && !name.isEmpty() && !seen.contains(name)) {
            seen.insert(name);
            names << name;
        }
    }
    return names;
}

} // namespace

class TestDosNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shortNames_data();
    void shortNames();
    void shortNamesOfLargeFolders_data();
    void shortNamesOfLargeFolders();
};

void TestDosNames::shortNames_data()
{
    QTest::addColumn<QStringList>("listed"); // host names, in the order the folder lists them
    QTest::addColumn<QStringList>("dosNames");

    QTest::newRow("8.3 names stay, in upper case")
        << QStringList{u"mario.gb"_s, u"TETRIS.GBC"_s, u"a"_s, u"x.y"_s, u"A+B.GB"_s}
        << QStringList{u"MARIO.GB"_s, u"TETRIS.GBC"_s, u"A"_s, u"X.Y"_s, u"A+B.GB"_s};
    QTest::newRow("blanks dropped") << QStringList{u"Mario Land.gb"_s, u"a b.gb"_s, u"x y z.d"_s}
                                    << QStringList{u"MARIOL~1.GB"_s, u"AB~1.GB"_s, u"XYZ~1.D"_s};
    // DOSBox matches a new name against "AB~1" on "AB" alone, so "ABC" counts on from it.
    QTest::newRow("a shorter numbered name counts")
        << QStringList{u"a b.gb"_s, u"a b c"_s} << QStringList{u"AB~1.GB"_s, u"ABC~2"_s};
    QTest::newRow("base longer than 8") << QStringList{u"SuperMarioLand.gb"_s, u"abcdefghi"_s}
                                        << QStringList{u"SUPERM~1.GB"_s, u"ABCDEF~1"_s};
    QTest::newRow("extension longer than 3")
        << QStringList{u"game.gbcolor"_s} << QStringList{u"GAME~1.GBC"_s};
    QTest::newRow("several dots: the last extension")
        << QStringList{u"a.tar.gz"_s, u"x.b.c"_s} << QStringList{u"A~1.GZ"_s, u"X.B.C"_s};
    QTest::newRow("leading dot of a long extension")
        << QStringList{u".hidden"_s} << QStringList{u"HIDDEN~1"_s};
    QTest::newRow("lone last dot goes")
        << QStringList{u"readme."_s, u"Long Name."_s} << QStringList{u"README"_s, u"LONGNA~1"_s};
    QTest::newRow("names that clash by case") << QStringList{u"MARIO.GB"_s, u"mario.gb"_s, u"Mario.gb"_s}
                                              << QStringList{u"MARIO.GB"_s, u"MARIO~1.GB"_s, u"MARIO~2.GB"_s};
    QTest::newRow("a name that clashes with a numbered one")
        << QStringList{u"Mario Land.gb"_s, u"MARIOL~1.GB"_s}
        << QStringList{u"MARIOL~1.GB"_s, u"MARIOL~2.GB"_s};
    QTest::newRow("N in listing order, over every extension")
        << QStringList{u"Mario Land 2.gb"_s, u"Mario Land.sav"_s, u"MarioLand3.gb"_s, u"Metroid II.gb"_s}
        << QStringList{u"MARIOL~1.GB"_s, u"MARIOL~2.SAV"_s, u"MARIOL~3.GB"_s, u"METROI~1.GB"_s};
    QStringList collide;
    for (int i = 1; i <= 11; ++i)
        collide << u"Collide Name %1.gb"_s.arg(i);
    QTest::newRow("five characters once N reaches 10")
        << collide << QStringList{u"COLLID~1.GB"_s, u"COLLID~2.GB"_s, u"COLLID~3.GB"_s, u"COLLID~4.GB"_s,
                                  u"COLLID~5.GB"_s, u"COLLID~6.GB"_s, u"COLLID~7.GB"_s, u"COLLID~8.GB"_s,
                                  u"COLLID~9.GB"_s, u"COLLI~10.GB"_s, u"COLLI~11.GB"_s};
    // A name that begins with "~" has nothing before it to match on: DOSBox takes every new name
    // for one of its kind when its search meets it.
    QTest::newRow("a numbered name that begins with ~")
        << QStringList{u"~a b"_s, u"zz z.gb"_s} << QStringList{u"~AB~1"_s, u"ZZZ~2.GB"_s};
    QTest::newRow("the folder's own entries") << QStringList{u"."_s, u".."_s} << QStringList{u"."_s, u".."_s};
}

void TestDosNames::shortNames()
{
    QFETCH(QStringList, listed);
    QFETCH(QStringList, dosNames);
    platform::dos::FolderNames names;
    QStringList given;
    for (const QString &name : listed)
        given << QString::fromLatin1(names.add(name.toLatin1()));
    QCOMPARE(given, dosNames);
}

void TestDosNames::shortNamesOfLargeFolders_data()
{
    QTest::addColumn<QList<QByteArray>>("listed");

    QList<QByteArray> oneStem;
    for (int i = 0; i < 2500; ++i)
        oneStem << "Pokemon (" + QByteArray::number((i * 7919) % 10007) + ").gb";
    QTest::newRow("2,500 names of one stem: ~1 to ~2500, four characters kept") << oneStem;
    // "SUPERT~1" sorts between "SUPERM~9" and "SUPER~10", where DOSBox's search stops short.
    QList<QByteArray> between;
    for (int i = 0; i < 300; ++i) {
        between << "Super Mario " + QByteArray::number(i) + ".gb";
        if (i % 7 == 3)
            between << "Super Tennis " + QByteArray::number(i) + ".gb";
        if (i % 11 == 5)
            between << "SuperZ " + QByteArray::number(i) + ".gb";
    }
    QTest::newRow("stems between the five-character ~NN names") << between;
    QTest::newRow("few pieces, many clashes")
        << clashingNames(1, 4000,
                         {"a", "ab", "abc", "mario land", "Mario", "MARIOL~1.GB", "super mario",
                          "super tennis", "x~1", "~", "~a b", "..x"});
    QTest::newRow("names with dots, tildes and bytes beyond ASCII")
        << clashingNames(2, 4000, {"a.b", "A~B", "a~1", "\xe9t\xe9", "long name.", "x.", "z~9 9", "AB~1-XY"});
    // "AB~1." sorts after "AB~1-X~1.GB", but is kept as "AB~1", which sorts before it: DOSBox's
    // list is out of order from there on, and its searches take their own steps through it.
    QTest::newRow("a numbered name kept out of order")
        << QList<QByteArray>{"AB~1-X Y.gb", "AB0 Z", "A B.", "AB~1! z", "AB~1!"} +
               clashingNames(4, 3000,
                             {"ab", "a b", "AB~1-X", "AB0 Z", "A B.", "ab~1", "ab~2 x", "AB~1!", "AB~1#"});
    QList<QByteArray> shortStems;
    for (const char *stem : {"ab", "abc", "abcd", "abcde", "ab cd", "a"})
        shortStems << stem;
    QTest::newRow("short stems, one to six characters") << clashingNames(3, 3000, shortStems);
}

void TestDosNames::shortNamesOfLargeFolders()
{
    QFETCH(QList<QByteArray>, listed);
    // Tarvello's own blocks, and blocks of three, which put block edges among every few names.
    for (const int namesPerBlock : {512, 3}) {
        platform::dos::FolderNames names(namesPerBlock);
        PlainFolderNames plain;
        for (qsizetype i = 0; i < listed.size(); ++i) {
            const QByteArray given = names.add(listed.at(i));
            const QByteArray expected = plain.add(listed.at(i));
            if (given != expected)
                QFAIL(qPrintable(u"blocks of %1, entry %2, \"%3\": %4 instead of %5"_s.arg(namesPerBlock)
                                     .arg(i)
                                     .arg(QString::fromLatin1(listed.at(i)), QString::fromLatin1(given),
                                          QString::fromLatin1(expected))));
        }
    }
}

TARVELLO_TEST_GUILESS_MAIN(TestDosNames)
#include "tst_dos_names.moc"
