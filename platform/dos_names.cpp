#include "dos.h"

#include <QStringEncoder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tarvello::platform::dos {

namespace {

// DOS keeps at most 79 characters of a path after "C:\"; DOSBox refuses a longer one.
constexpr qsizetype kMaxPathAfterRoot = 79;
// The command tail in the program's PSP holds 126 characters; DOSBox cuts off the rest.
constexpr qsizetype kMaxCommandTail = 126;

// Names that DOS opens as a device whatever extension follows them.
const QByteArrayList kDeviceNames{"CON",  "AUX",  "PRN",  "NUL",  "COM1", "COM2",  "COM3",
                                  "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};

// "NAME." reads as "NAME": DOSBox drops a last dot that has no extension behind it.
void dropTrailingDot(QByteArray &name)
{
    if (name.endsWith('.') && name != "." && name != "..")
        name.chop(1);
}

// How DOSBox matches a new name against a numbered one when it looks for the next N: on the
// characters before the "~", or on as many of the new base as the numbered name leaves room for.
int compareWithNumbered(const QByteArray &name, const QByteArray &numbered)
{
    const qsizetype tilde = numbered.indexOf('~');
    if (tilde < 0)
        return name.compare(numbered);
    const qsizetype numberEnd = numbered.indexOf('.', tilde);
    const qsizetype numberSize = (numberEnd < 0 ? numbered.size() : numberEnd) - tilde;
    const qsizetype nameDot = name.indexOf('.');
    const qsizetype nameBase = std::min<qsizetype>(nameDot < 0 ? name.size() : nameDot, 8);
    const qsizetype count = nameBase > tilde + numberSize ? nameBase - numberSize : tilde;
    const auto prefix = [count](const QByteArray &text) {
        return QByteArrayView(text).first(std::min(count, text.size()));
    };
    return prefix(name).compare(prefix(numbered));
}

bool isDosNameCharacter(char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // Wildcards and the characters that DOS takes as separators are left out on purpose.
    return QByteArrayView("$#@()!%{}`~_-&'+^").contains(c);
}

bool isDosName(const QByteArray &name)
{
    const qsizetype dot = name.indexOf('.');
    const QByteArray base = dot < 0 ? name : name.left(dot);
    const QByteArray extension = dot < 0 ? QByteArray() : name.mid(dot + 1);
    if (base.isEmpty() || base.size() > 8 || extension.size() > 3 || (dot >= 0 && extension.isEmpty()))
        return false;
    return std::all_of(base.begin(), base.end(), isDosNameCharacter)
           && std::all_of(extension.begin(), extension.end(), isDosNameCharacter);
}

RunTimeError cannotRepresent(const QString &dosPath, const QString &why)
{
    return {ErrorNumber::PathFileAccessError, u"DOSBox cannot represent "_s + dosPath + u": "_s + why};
}

} // namespace

QByteArray FolderNames::add(const QByteArray &hostName)
{
    // Upper case as DOSBox makes it (ASCII letters only), with every blank dropped.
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
        // Everything from the first dot on is too long for an extension: leading dots go too.
        qsizetype leading = 0;
        while (leading < name.size() && name.at(leading) == '.')
            ++leading;
        name.remove(0, leading);
        numbered = true;
        dot = name.indexOf('.');
    }
    const qsizetype baseLength = dot < 0 ? name.size() : dot;
    if (!numbered) {
        QByteArray asItIs = name;
        dropTrailingDot(asItIs);
        numbered = baseLength > 8 || taken(asItIs);
    }

    QByteArray shortName = name;
    if (numbered) {
        const int number = nextNumber(name);
        const QByteArray digits = QByteArray::number(number);
        const qsizetype kept = baseLength + digits.size() + 1 > 8 ? 8 - digits.size() - 1 : baseLength;
        shortName = name.left(kept) + '~' + digits;
        if (dot >= 0)
            shortName += name.mid(name.lastIndexOf('.')).left(4);
        shortName.truncate(12);
        // DOSBox files the numbered name by its text before a last lone dot goes.
        const auto at = std::upper_bound(m_numbered.begin(), m_numbered.end(), shortName,
                                         [](const QByteArray &a, const Named &b) { return a < b.name; });
        const auto inserted = m_numbered.insert(at, Named{shortName, number});
        dropTrailingDot(inserted->name);
        shortName = inserted->name;
    } else {
        dropTrailingDot(shortName);
    }
    m_names.insert(std::upper_bound(m_names.begin(), m_names.end(), shortName), shortName);
    return shortName;
}

bool FolderNames::taken(const QByteArray &name) const
{
    return std::binary_search(m_names.begin(), m_names.end(), name);
}

int FolderNames::nextNumber(const QByteArray &name) const
{
    // DOSBox's own search: any numbered name that matches, then on while the next ones match,
    // taking the N of the last one; numbers start at 1.
    qsizetype low = 0;
    qsizetype high = qsizetype(m_numbered.size()) - 1;
    int found = 0;
    while (low <= high) {
        qsizetype middle = (low + high) / 2;
        const int order = compareWithNumbered(name, m_numbered[size_t(middle)].name);
        if (order > 0) {
            low = middle + 1;
        } else if (order < 0) {
            high = middle - 1;
        } else {
            do {
                found = m_numbered[size_t(middle)].number;
                ++middle;
            } while (middle < qsizetype(m_numbered.size())
                     && compareWithNumbered(name, m_numbered[size_t(middle)].name) == 0);
            break;
        }
    }
    return found + 1;
}

Outcome checkPath(const QString &dosPath)
{
    const bool onDrive = dosPath.size() >= 3 && dosPath.at(0) >= u'A' && dosPath.at(0) <= u'Z'
                         && dosPath.at(1) == u':' && dosPath.at(2) == u'\\';
    if (!onDrive)
        return cannotRepresent(dosPath, u"it is not on drive C:"_s);
    QStringEncoder encoder(QStringConverter::System);
    const QByteArray rest = encoder.encode(QStringView(dosPath).mid(3));
    if (rest.size() > kMaxPathAfterRoot)
        return cannotRepresent(dosPath, u"DOS paths hold at most 79 characters after C:\\"_s);
    if (rest.isEmpty())
        return {};
    for (const QByteArray &name : rest.split('\\')) {
        if (!isDosName(name))
            return cannotRepresent(dosPath, u"\""_s + QString::fromLocal8Bit(name) + u"\" is not a DOS name"_s);
        const qsizetype dot = name.indexOf('.');
        if (kDeviceNames.contains(dot < 0 ? name : name.left(dot)))
            return cannotRepresent(dosPath, u"\""_s + QString::fromLocal8Bit(name) + u"\" names a DOS device"_s);
    }
    return {};
}

QStringList dosBoxArguments(const DosCommand &command)
{
    // DOSBox runs each -c line as a line of a batch file, where "%" starts a variable.
    const auto literal = [](QString line) { return line.replace(u'%', u"%%"_s); };
    QStringList arguments{u"-noautoexec"_s};
    for (const QChar drive : command.drives)
        arguments << u"-c"_s << u"mount "_s + drive.toLower() + u' ' + hostRootOf(drive);
    arguments << u"-c"_s << command.folder.left(2).toLower()
              << u"-c"_s << literal(u"cd "_s + command.folder.mid(2))
              << u"-c"_s << literal(command.commandLine)
              << u"-c"_s << u"exit"_s;
    return arguments;
}

Outcome translate(const CommandLine &command, const QString &currentFolder, DosCommand &result)
{
    const QString program = pathOf(command.program);
    if (const Outcome usable = checkPath(program); !usable)
        return usable;
    const QString folder = pathOf(currentFolder);
    if (const Outcome usable = checkPath(folder); !usable)
        return usable;
    if (!command.fields.isEmpty() && !command.fields.last().isEmpty()) {
        if (const Outcome usable = checkPath(command.fields.last()); !usable)
            return usable;
    }

    QString tail;
    for (const QString &field : command.fields)
        tail += u' ' + field;
    // DOSBox would send the output to a file named after the character, or cut the line there.
    for (const QChar c : {u'<', u'>', u'|'}) {
        if (tail.contains(c))
            return RunTimeError{ErrorNumber::PathFileAccessError,
                                u"DOS cannot pass the character "_s + c + u" to a program: "_s + tail.trimmed()};
    }
    QStringEncoder encoder(QStringConverter::System);
    const qsizetype tailLength = QByteArray(encoder.encode(tail)).size();
    if (tailLength > kMaxCommandTail)
        return RunTimeError{ErrorNumber::PathFileAccessError,
                            u"The DOS command line holds "_s + QString::number(tailLength)
                                + u" characters after the program; DOS takes at most 126"_s};
    // Every drive a path is on is mounted: the folder's first, so it is the one DOSBox starts on.
    QString drives;
    for (const QString &path : {folder, program, command.fields.isEmpty() ? QString() : command.fields.last()}) {
        if (!path.isEmpty() && !drives.contains(path.at(0)))
            drives += path.at(0);
    }
    result = {folder, program + tail, drives};
    return {};
}

} // namespace tarvello::platform::dos
