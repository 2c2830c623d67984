// SPDX-License-Identifier: MIT
#pragma once

#include "core/ResourceName.h"

#include <array>
#include <stdexcept>
#include <string_view>

// One document of the collection, under the three names it is known by.
struct TDocumentEntry
{
    // The caption of its button in the main window.
    std::u16string_view ButtonCaption;
    // The name of its resource of the documents' type in the executable (ASCII).
    std::u16string_view ResourceName;
    // The name of its file in the extraction folder, extension included.
    std::u16string_view FileName;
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
        { u"Постановление правления НБ РК № 79", Resources::Documents[0],
            u"Постановление правления НБ РК ОТ 22_09_2008 № 79.doc" },
        { u"Постановление правления НБ РК № 251", Resources::Documents[1],
            u"Постановление правления НБ РК ОТ 22_12_2017 № 251.doc" },
        { u"Постановление правления НБ РК № 152", Resources::Documents[2],
            u"Постановление правления НБ РК ОТ 24_12_2007 № 152.doc" },
        { u"Приказ министра финансов РК № 281", Resources::Documents[3],
            u"Приказ министра финансов РК ОТ 15_06_2010 № 281.doc" },
    } };
};

inline constexpr TDocumentCatalogue DocumentCatalogue {};
