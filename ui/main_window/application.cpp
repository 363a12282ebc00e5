// SPDX-License-Identifier: MIT
#include "ui/main_window/application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "skfilter_version.h"
#include "ui/forms/schematic.h"

namespace app {

namespace {

const QString kProgram = QStringLiteral("skfilter");

} // namespace

void SetUpApplication(QApplication& application) {
    // Also the display name, the title of the message boxes. Setting the display name itself
    // would make the window manager append it to every window title.
    QApplication::setApplicationName(kProgram);
    QApplication::setApplicationVersion(QString::fromLatin1(kVersion));
    QApplication::setOrganizationDomain(QStringLiteral("skfilter.github.io"));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
    QApplication::setWindowIcon(forms::ProgramIcon());
    InstallQtTranslation(application);
}

bool InstallQtTranslation(QApplication& application) {
    auto* translator = new QTranslator(&application);
    if (!translator->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace app
