// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>

#include <string_view>

// The icon held in the executable's resource of that name and type; the style's generic icon
// when there is no such resource or it cannot be read as an image.
QIcon IconFromResource(std::u16string_view name, std::u16string_view type);
