// How long the file and folder lists take to fill from a folder of many files, against a plain
// read of the same folder with the same case-free match and sort. Run on demand:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_file_list [number of files]

#include "platform/folder_listing.h"
#include "windows/list_controls.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

double MedianMilliseconds(const std::function<void()> &run, int rounds = 7)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The least any list can do: one readdir pass, the suffix test, a case-free sort.
qsizetype PlainRead(const QByteArray &folder)
{
    QStringList names;
    DIR *dir = ::opendir(folder.constData());
    while (const dirent *entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (!name.startsWith(u'.') && name.endsWith(u".gb"_s, Qt::CaseInsensitive))
            names.append(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names.size();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;

    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    for (int i = 0; i < count; ++i) {
        // Every fourth name is no cartridge, and the case of the extension varies.
        const char *extension = i % 4 == 0 ? ".gbc" : (i % 3 == 0 ? ".GB" : ".gb");
        const QByteArray path = folder + "/Game " + QByteArray::number(i * 7919 % count) + extension;
        ::close(::open(path.constData(), O_WRONLY | O_CREAT, 0644));
    }

    const double plain = MedianMilliseconds([&] { PlainRead(folder); });

    tarvello::windows::FileList files(u"*.gb"_s, nullptr);
    files.resize(200, 140);
    files.show();
    const double fileList = MedianMilliseconds([&] {
        (void)files.SetPath(dir.path());
        QApplication::processEvents(); // the view lays its rows out and paints
    });

    tarvello::windows::FolderList folders(nullptr);
    const double folderList = MedianMilliseconds([&] {
        (void)folders.SetPath(u"/"_s);
        (void)folders.SetPath(dir.path());
    });

    std::printf("%d files, %lld cartridges\n", count, static_cast<long long>(files.ListCount()));
    std::printf("plain readdir + match + sort: %8.1f ms\n", plain);
    std::printf("file list filled and shown:   %8.1f ms\n", fileList);
    std::printf("folder list (reads the same): %8.1f ms\n", folderList);
    return 0;
}
