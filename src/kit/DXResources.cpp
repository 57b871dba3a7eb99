/*
 * Makes pt-BR the default locale and installs Qt's own Brazilian texts from the first folder that
 * has them.
 */
#include "kit/DXResources.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace DXResources {

bool InstalarTraducoes(QCoreApplication *app)
{
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    // Set before the checks, so the locale stays pt-BR even when the function returns false.
    QLocale::setDefault(brasil);
    if (!app)
        return false;
    auto *translator = new QTranslator(app);
    const QStringList folders{QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                              QStringLiteral("/usr/share/qt6/translations")};
    for (const QString &folder : folders) {
        if (translator->load(brasil, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            app->installTranslator(translator);
            return true;
        }
    }
    // Never installed, so nothing else needs it.
    delete translator;
    return false;
}

} // namespace DXResources
