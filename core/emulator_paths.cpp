#include "core/emulator_paths.h"

#include "platform/file_system.h"

namespace tarvello {

QString JoinFolder(const QString &folder, const QString &name)
{
    if (folder.endsWith(platform::pathSeparator()))
        return folder + name;
    return folder + platform::pathSeparator() + name;
}

QString AppendToFolder(const QString &folder, const QString &name)
{
    return folder + platform::pathSeparator() + name;
}

QString GetShortPath(const QString &path)
{
    return platform::shortPath(path);
}

} // namespace tarvello
