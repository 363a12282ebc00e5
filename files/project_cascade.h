// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include "core/cascade.h"

// The section "ordine_superiore" of the design file (ui/project_file.h): the cascade as JSON.

// The section's value on one line: {"tipo": ..., "ordine": ..., "ripple_db": ..., "ft": ...,
// "R": ..., "ordine_stadi": [...], "serie": ...}, numbers as the shortest text that reads back
// as the same double.
QByteArray CascadeSectionJson(const CascadeSpec& spec);

// The cascade of the section's value: missing keys take CascadeSpec's defaults, unknown ones are
// ignored; a value of the wrong type, or a cascade that is not a filter (ValidCascadeSpec), is
// refused with reason set, in Italian.
std::optional<CascadeSpec> ParseCascadeSection(const QJsonValue& value, QString* reason);
