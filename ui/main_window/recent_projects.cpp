// SPDX-License-Identifier: MIT
#include "ui/main_window/recent_projects.h"

#include <QFileInfo>
#include <QSettings>

namespace {

// Holds no list in memory: each change reads the cleaned list from QSettings, edits it and writes
// it back whole.
const QString kKey = QStringLiteral("recentProjects");

void Store(const QStringList& paths) {
    QSettings().setValue(kKey, paths);
}

} // namespace

QStringList RecentProjects() {
    QStringList paths = QSettings().value(kKey).toStringList();
    paths.removeAll(QString());
    paths.removeDuplicates();
    return paths.mid(0, kMaxRecentProjects);
}

void RememberProject(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList paths = RecentProjects();
    // Removing first moves a known path up instead of listing it twice; a ninth path drops the
    // last.
    paths.removeAll(absolute);
    paths.prepend(absolute);
    Store(paths.mid(0, kMaxRecentProjects));
}

void ForgetProject(const QString& path) {
    QStringList paths = RecentProjects();
    // RememberProject stores absolute paths, so a relative one would match nothing.
    paths.removeAll(QFileInfo(path).absoluteFilePath());
    Store(paths);
}
