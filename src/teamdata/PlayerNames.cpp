/*
 * Keeps the names in a sorted vector, so that lookup and insertion can both binary-search it in
 * compareRaw's order. Every change to the vector is bracketed by a pair of observer calls, the
 * first made while the old contents still stand.
 */
#include "PlayerNames.h"

#include "core/ErrorState.h"

#include <algorithm>

namespace tvm {

QString NameTable::name(qsizetype i) const
{
    const QByteArray &raw = at(i);
    return codepage::decode(raw.constData(), static_cast<std::size_t>(raw.size()));
}

// The argument must already be trimmed: stored names have no trailing blanks, so "Adams " would
// not match "Adams".
qsizetype NameTable::find(const QByteArray &trimmedRaw) const
{
    const auto it = std::lower_bound(m_names.begin(), m_names.end(), trimmedRaw,
                                     [](const QByteArray &e, const QByteArray &v) {
                                         return compareRaw(e.constData(), static_cast<std::size_t>(e.size()),
                                                           v.constData(), static_cast<std::size_t>(v.size()))
                                                < 0;
                                     });
    if (it != m_names.end() && *it == trimmedRaw)
        return static_cast<qsizetype>(it - m_names.begin());
    return -1;
}

bool NameTable::insert(const char *p, std::size_t width)
{
    m_error.clear();
    const std::size_t n = trimmedLength(p, width);
    // An all-blank cell ends here, with the error state already cleared.
    if (n == 0)
        return false;
    // Searched on the buffer itself: a load offers millions of names, most already present.
    const auto it = std::lower_bound(m_names.begin(), m_names.end(), 0, [p, n](const QByteArray &e, int) {
        return compareRaw(e.constData(), static_cast<std::size_t>(e.size()), p, n) < 0;
    });
    if (it != m_names.end() && compareRaw(it->constData(), static_cast<std::size_t>(it->size()), p, n) == 0)
        return false;
    // With "Adams" and "Clark" listed, "Baker" gets index 1. A name sorting last gets size().
    const auto index = static_cast<qsizetype>(it - m_names.begin());
    if (m_observer)
        m_observer->aboutToInsert(index);
    m_names.insert(it, QByteArray(p, static_cast<qsizetype>(n)));
    if (m_observer)
        m_observer->inserted();
    return true;
}

// Unlike insert() and clear(), this leaves m_error as it was.
bool NameTable::remove(const QByteArray &trimmedRaw)
{
    const qsizetype index = find(trimmedRaw);
    if (index < 0)
        return false;
    if (m_observer)
        m_observer->aboutToRemove(index);
    m_names.erase(m_names.begin() + index);
    if (m_observer)
        m_observer->removed();
    return true;
}

void NameTable::clear()
{
    if (m_observer)
        m_observer->aboutToReset();
    m_names.clear();
    m_error.clear();
    if (m_observer)
        m_observer->reset();
}

}  // namespace tvm
