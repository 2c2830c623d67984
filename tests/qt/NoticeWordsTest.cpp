// SPDX-License-Identifier: MIT
// Which language the notice's words take from the locale's variables.

#include "platform/qt/NoticeWords.h"

#include <QMap>

#include <gtest/gtest.h>

#include <string>

namespace {

struct LanguageCase
{
    const char *name;
    QMap<QByteArray, QByteArray> variables;
    // "ru", "kk", or empty for English.
    const char *language;
};

class LanguageOfTheWords : public testing::TestWithParam<LanguageCase>
{
};

const LanguageCase languageCases[] = {
    { "Russian", { { "LANG", "ru_RU.UTF-8" } }, "ru" },
    { "Kazakh", { { "LANG", "kk_KZ.UTF-8" } }, "kk" },
    { "CUtf8", { { "LANG", "C.UTF-8" } }, "" },
    { "Posix", { { "LANG", "POSIX" } }, "" },
    { "GermanHasNoTranslation", { { "LANG", "de_DE.UTF-8" } }, "" },
    { "English", { { "LANG", "en_US.UTF-8" } }, "" },
    { "NoVariables", {}, "" },
    { "LocaleWithoutTerritoryOrCodeset", { { "LANG", "kk" } }, "kk" },
    { "LocaleWithModifier", { { "LANG", "ru_UA.UTF-8@euro" } }, "ru" },
    { "LcMessagesBeforeLang", { { "LC_MESSAGES", "kk_KZ.UTF-8" }, { "LANG", "ru_RU.UTF-8" } },
        "kk" },
    { "LcAllBeforeLcMessages",
        { { "LC_ALL", "ru_RU.UTF-8" }, { "LC_MESSAGES", "kk_KZ.UTF-8" },
            { "LANG", "de_DE.UTF-8" } },
        "ru" },
    { "LcAllWithoutTranslationBeforeLang",
        { { "LC_ALL", "de_DE.UTF-8" }, { "LANG", "ru_RU.UTF-8" } }, "" },
    { "LcAllCBeforeLang", { { "LC_ALL", "C" }, { "LANG", "kk_KZ.UTF-8" } }, "" },
    { "LanguageBeforeLcAll", { { "LANGUAGE", "kk" }, { "LC_ALL", "ru_RU.UTF-8" } }, "kk" },
    { "LanguageListsFirstTranslated",
        { { "LANGUAGE", "de_DE:fr:ru_RU:kk" }, { "LANG", "de_DE.UTF-8" } }, "ru" },
    { "LanguageListWithEnglishFirst", { { "LANGUAGE", "en_GB:ru" }, { "LANG", "ru_RU.UTF-8" } },
        "" },
    // Its list replaces the locale: none of it translated is English, not the locale's language.
    { "LanguageListWithoutTranslation", { { "LANGUAGE", "de:fr" }, { "LANG", "ru_RU.UTF-8" } },
        "" },
    { "LanguageListWithEmptyEntries", { { "LANGUAGE", "::kk_KZ" }, { "LANG", "C.UTF-8" } }, "kk" },
    { "LanguageUnderTheCLocale", { { "LANGUAGE", "ru" }, { "LC_ALL", "C" } }, "ru" },
    { "EmptyLanguageCountsAsUnset", { { "LANGUAGE", "" }, { "LANG", "kk_KZ.UTF-8" } }, "kk" },
    { "EmptyLcAllCountsAsUnset", { { "LC_ALL", "" }, { "LC_MESSAGES", "ru_RU.UTF-8" } }, "ru" },
};

} // namespace

TEST_P(LanguageOfTheWords, FollowsLanguageLcAllLcMessagesAndLangInThatOrder)
{
    const LanguageCase &c = GetParam();
    const QString language = NoticeWords::Language(
        [&](const char *name) { return c.variables.value(QByteArray(name)); });
    EXPECT_EQ(language.toStdString(), c.language);
}

INSTANTIATE_TEST_SUITE_P(Variables, LanguageOfTheWords, testing::ValuesIn(languageCases),
    [](const testing::TestParamInfo<LanguageCase> &c) { return std::string(c.param.name); });
