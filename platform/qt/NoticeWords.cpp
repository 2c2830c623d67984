// SPDX-License-Identifier: MIT
#include "NoticeWords.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QList>
#include <QTranslator>

namespace {

// "ll", from "ll_CC.CODESET@modifier".
QByteArray languageOf(const QByteArray &locale)
{
    qsizetype end = 0;
    while (end < locale.size() && locale[end] != '_' && locale[end] != '.' && locale[end] != '@')
        ++end;
    return locale.left(end);
}

// Qt's word for the notice's Close button, translated here too for a language whose Qt
// translation the system lacks.
[[maybe_unused]] constexpr const char *closeButton = QT_TRANSLATE_NOOP("QPlatformTheme", "Close");

void install(const QString &fileName, const QString &folder = QString())
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(fileName, folder))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

QString NoticeWords::Language(const std::function<QByteArray(const char *)> &variable)
{
    QByteArray languages = variable("LANGUAGE");
    for (const char *name : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        if (languages.isEmpty())
            languages = variable(name);
    }
    const QList<QByteArray> candidates = languages.split(':');
    for (const QByteArray &candidate : candidates) {
        const QByteArray language = languageOf(candidate);
        // The words' own language, and the C locale's, which is theirs too.
        if (language == "en" || language == "C" || candidate == "POSIX")
            return {};
        if (language == "ru" || language == "kk")
            return QString::fromLatin1(language);
    }
    return {};
}

QString NoticeWords::Tr(const char *source)
{
    Load();
    return QCoreApplication::translate("NoticeWords", source);
}

void NoticeWords::Load()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    const QString language = Language([](const char *name) { return qgetenv(name); });
    if (language.isEmpty())
        return;
    // Named here, so that the link keeps the object that holds them.
    Q_INIT_RESOURCE(notice_translations);
    install(u":/translations/qorvane_" + language + u".qm");
    // Installed last, Qt's own translation is asked first: the standard buttons take its words
    // where the system has it, ours otherwise.
    install(u"qtbase_" + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}
