// SPDX-License-Identifier: MIT
#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <array>
#include <stdexcept>

// One document of the collection, under the three names it is known by.
struct TDocumentEntry
{
    QStringView ButtonCaption;
    QLatin1StringView ResourceName;
    QStringView FileName;
};

// The fixed, ordered list of the collection's documents; rows are numbered from 1.
class TDocumentCatalogue
{
public:
    static constexpr int Count = 4;

    constexpr const TDocumentEntry &Row(int number) const
    {
        if (number < 1 || number > Count)
            throw std::out_of_range("no such catalogue row");
        return m_rows[static_cast<std::size_t>(number - 1)];
    }

    constexpr auto begin() const { return m_rows.begin(); }
    constexpr auto end() const { return m_rows.end(); }
    constexpr int size() const { return Count; }

private:
    static constexpr std::array<TDocumentEntry, Count> m_rows { {
        { u"Постановление правления НБ РК № 79", QLatin1StringView("DOC1"),
            u"Постановление правления НБ РК ОТ 22_09_2008 № 79.doc" },
        { u"Постановление правления НБ РК № 251", QLatin1StringView("DOC2"),
            u"Постановление правления НБ РК ОТ 22_12_2017 № 251.doc" },
        { u"Постановление правления НБ РК № 152", QLatin1StringView("DOC3"),
            u"Постановление правления НБ РК ОТ 24_12_2007 № 152.doc" },
        { u"Приказ министра финансов РК № 281", QLatin1StringView("DOC4"),
            u"Приказ министра финансов РК ОТ 15_06_2010 № 281.doc" },
    } };
};

inline constexpr TDocumentCatalogue DocumentCatalogue {};

// The row's file inside the extraction folder: the folder, one "/", the file name.
QString TargetPath(const TDocumentEntry &entry);
