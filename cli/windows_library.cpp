// SPDX-License-Identifier: MIT
#include "cli/windows_library.h"

#include <cstdio>

#include <QFileInfo>
#include <QLibrary>

namespace cli {

namespace {

// The folders the library is looked for in: the program's own (the build tree), then the one
// it is installed in, relative to the program (SKFILTER_WINDOWS_DIR, set by the build).
QStringList LibraryFolders() {
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString folder = QFileInfo(program).absolutePath();
    return {folder, folder + QLatin1Char('/') + QStringLiteral(SKFILTER_WINDOWS_DIR)};
}

} // namespace

const Windows* LoadWindows() {
    static const Windows* windows = nullptr;
    if (windows)
        return windows;
    QString failure;
    for (const QString& folder : LibraryFolders()) {
        const QString path = folder + QStringLiteral("/" SKFILTER_WINDOWS_FILE);
        if (!QFileInfo::exists(path))
            continue;
        QLibrary library(path);
        if (const auto entry = reinterpret_cast<WindowsEntry>(library.resolve(kWindowsEntry))) {
            windows = entry();
            return windows;
        }
        failure = library.errorString();
        break;
    }
    if (failure.isEmpty())
        failure = QStringLiteral("%1 non trovata").arg(QStringLiteral(SKFILTER_WINDOWS_FILE));
    const QByteArray line = QStringLiteral("skfilter: impossibile caricare le finestre (%1)\n")
                                .arg(failure)
                                .toLocal8Bit();
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    return nullptr;
}

} // namespace cli
