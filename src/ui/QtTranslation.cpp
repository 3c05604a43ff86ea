/*
 * Keeps the program's single Qt translator in step with the chosen language: a repeated locale
 * changes nothing, and any other one removes the old translator before the next is looked for.
 */
#include "ui/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace tessarium::ui {

bool UseQtTranslation(const std::string& locale) {
    // One translator for the whole program, replaced on every language change.
    static std::unique_ptr<QTranslator> installed;
    static std::string installedLocale;
    if (installed && locale == installedLocale) return true;
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
        installedLocale.clear();
    }
    if (locale.empty() || locale == "en") return false;
    auto translator = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load("qtbase_" + QString::fromStdString(locale), folder)) return false;
    QCoreApplication::installTranslator(translator.get());
    // Remembered only after a successful load, so a locale whose file was not found is tried again
    // next time.
    installed = std::move(translator);
    installedLocale = locale;
    return true;
}

}  // namespace tessarium::ui
