// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include "core/cascade.h"

// The section "ordine_superiore" of the design file (files/project_file.h): the cascade as JSON.

// The section's value on one line: {"tipo": ..., "ordine": ..., "ripple_db": ..., "ft": ...,
// "R": ..., "ordine_stadi": [...], "serie": ...}, numbers as the shortest text that reads back
// as the same double.
QByteArray CascadeSectionJson(const CascadeChoice& choice);

// The cascade of the section's value: missing keys take CascadeChoice's defaults, unknown ones are
// ignored; a value of the wrong type, or a cascade that is not a filter (ValidCascadeChoice), is
// refused with reason set, in Italian.
std::optional<CascadeChoice> ParseCascadeSection(const QJsonValue& value, QString* reason);
