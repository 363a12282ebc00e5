// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// The design files last opened or saved, newest first, kept between runs in the program's
// QSettings. Qt Core only.

// How many the list keeps.
inline constexpr int kMaxRecentProjects = 8;

// The absolute paths of the list, newest first; at most kMaxRecentProjects.
QStringList RecentProjects();
// Puts path (made absolute) at the head of the list, once, dropping the oldest beyond the
// limit.
void RememberProject(const QString& path);
// Takes path out of the list.
void ForgetProject(const QString& path);
