#pragma once

#include <QString>

namespace vk {

// The form of a text that searches compare: accents dropped, case folded, blanks collapsed,
// so "Joao" finds "João" and "JOÃO  SILVA" finds "joão silva".
QString foldForSearch(const QString& text);

}  // namespace vk
