// SPDX-License-Identifier: MIT
#include "files/whole_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString OpenFailureReason(const QString& path, const QSaveFile& file) {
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

QString WriteFailureReason(const QSaveFile& file) {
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

} // namespace

QString WriteWholeFile(const QString& path, const QByteArray& contents) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return OpenFailureReason(path, file);
    }
    if (file.write(contents) != contents.size()) {
        const QString reason = WriteFailureReason(file);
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
