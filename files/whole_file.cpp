// SPDX-License-Identifier: MIT
#include "files/whole_file.h"

#include <algorithm>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

QString OpenFailureReason(const QString& path, const QFileDevice& file) {
    const QFileInfo target(path);
    const QFileInfo folder(target.absolutePath());
    if (!folder.exists()) {
        return QStringLiteral("la cartella non esiste");
    }
    if (!folder.isDir()) {
        return QStringLiteral("\u00AB%1\u00BB non \u00E8 una cartella").arg(folder.fileName());
    }
    if (target.isDir()) {
        return QStringLiteral("esiste una cartella con questo nome");
    }
    if (target.exists() && !target.isWritable()) {
        return QStringLiteral("il file esistente \u00E8 protetto dalla scrittura");
    }
    if (!folder.isWritable()) {
        return QStringLiteral("nella cartella non si pu\u00F2 scrivere");
    }
    return QStringLiteral("il file non si pu\u00F2 aprire in scrittura (%1)")
        .arg(file.errorString());
}

QString WriteFailureReason(const QFileDevice& file) {
    if (file.error() == QFileDevice::ResourceError) {
        return QStringLiteral("lo spazio sul disco non basta");
    }
    // A write that stores part of the data and then fails (a disk that fills up in the middle
    // of the file, a limit on the file size) reports the short count with no error code.
    if (file.error() == QFileDevice::NoError) {
        return QStringLiteral("il disco \u00E8 pieno o la scrittura si \u00E8 interrotta");
    }
    return QStringLiteral("errore durante la scrittura (%1)").arg(file.errorString());
}

// Writes every byte to a file opened unbuffered, so that the count is what the system took;
// an empty text, or why not.
QString WriteEveryByte(QFileDevice& file, const QByteArray& contents) {
    if (file.write(contents) != contents.size() || !file.flush() ||
        file.error() != QFileDevice::NoError) {
        return WriteFailureReason(file);
    }
    return {};
}

// A FIFO, a terminal or a device such as /dev/stdout: written where it is, since a rename
// would put a regular file in place of the node.
QString WriteInPlace(const QString& path, const QByteArray& contents) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return OpenFailureReason(path, file);
    }
    return WriteEveryByte(file, contents);
}

// Whether suffix is what QSaveFile puts after "<name>." for its temporary file: six ASCII
// letters drawn at random from both cases. A suffix in one case only ("backup") is left alone,
// since a person may have chosen it.
bool IsTemporarySuffix(const QString& suffix) {
    const auto isLower = [](QChar c) { return c >= u'a' && c <= u'z'; };
    const auto isUpper = [](QChar c) { return c >= u'A' && c <= u'Z'; };
    return suffix.size() == 6 &&
           std::all_of(suffix.begin(), suffix.end(),
                       [&](QChar c) { return isLower(c) || isUpper(c); }) &&
           std::any_of(suffix.begin(), suffix.end(), isLower) &&
           std::any_of(suffix.begin(), suffix.end(), isUpper);
}

// A save writing now keeps touching its temporary file; one left alone this long was left by
// a save that never finished.
constexpr qint64 kStaleSeconds = 10;

// Whether candidate is a file that a killed save left: a regular file of this user, not a
// link, untouched for a while.
bool IsLeftBehind(const QFileInfo& candidate, const QDateTime& now) {
    if (candidate.isSymLink() || !candidate.isFile()) {
        return false;
    }
#ifdef Q_OS_UNIX
    if (candidate.ownerId() != ::geteuid()) {
        return false;
    }
#endif
    return candidate.lastModified().secsTo(now) >= kStaleSeconds;
}

// Removes what a save of target that was killed may have left beside it: a file named
// "<name>.XXXXXX" as QSaveFile names its temporary files.
void RemoveStaleTemporaries(const QString& target) {
    const QFileInfo info(target);
    const QDir folder = info.absoluteDir();
    const QString prefix = info.fileName() + u'.';
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // No name filter: the file's name may hold the filter's own wildcards.
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& name : names) {
        if (!name.startsWith(prefix) || !IsTemporarySuffix(name.mid(prefix.size()))) {
            continue;
        }
        if (const QFileInfo candidate(folder.filePath(name)); IsLeftBehind(candidate, now)) {
            QFile::remove(candidate.filePath());
        }
    }
}

} // namespace

QString WriteWholeFile(const QString& path, const QByteArray& contents) {
    const QFileInfo target(path);
    if (target.exists() && !target.isFile() && !target.isDir()) {
        return WriteInPlace(path, contents);
    }
    // QSaveFile writes through a symbolic link to the file it names, keeping the link.
    RemoveStaleTemporaries(target.exists() ? target.canonicalFilePath() : path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return OpenFailureReason(path, file);
    }
    // Buffered, a write that the disk refuses is only seen by the flush inside commit(), which
    // then renames the short file over the old one all the same.
    if (const QString reason = WriteEveryByte(file, contents); !reason.isEmpty()) {
        file.cancelWriting();
        file.commit(); // removes what was written
        return reason;
    }
    if (!file.commit()) {
        return WriteFailureReason(file);
    }
    return {};
}

QString WriteFailureMessage(const QString& path, const QString& reason) {
    return QStringLiteral("Il file \u00AB%1\u00BB non \u00E8 stato scritto: %2.")
        .arg(QDir::toNativeSeparators(path), reason);
}
