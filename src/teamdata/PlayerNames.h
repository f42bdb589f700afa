#pragma once

#include "FixedText.h"

#include <QByteArray>

#include <cstddef>
#include <vector>

namespace tvm {

struct ErrorState;

// Distinct, non-blank names in character-code order (capitals before small letters),
// trailing blanks ignored: the table behind the player list and the past opponents.
class NameTable
{
public:
    // Told of every change, so one item model can follow the table (all grid cells share it).
    struct Observer
    {
        virtual ~Observer() = default;
        virtual void aboutToInsert(qsizetype index) = 0;
        virtual void inserted() = 0;
        virtual void aboutToRemove(qsizetype index) = 0;
        virtual void removed() = 0;
        virtual void aboutToReset() = 0;
        virtual void reset() = 0;
    };

    explicit NameTable(ErrorState &error) : m_error(error) {}

    qsizetype size() const { return static_cast<qsizetype>(m_names.size()); }
    const QByteArray &at(qsizetype i) const
    {
        return m_names[static_cast<std::size_t>(i)];
    }                                                    // raw bytes, trimmed
    QString name(qsizetype i) const;                     // decoded
    qsizetype find(const QByteArray &trimmedRaw) const;  // index or -1

    // Adds the n stored bytes at p, trailing blanks left off, when not blank and not yet
    // present; leaves the error state (0 on success or when nothing was to be added).
    // Returns true when a name was added.
    bool insert(const char *p, std::size_t n);
    // Takes a name out; false when it was not listed.
    bool remove(const QByteArray &trimmedRaw);
    void clear();
    void setObserver(Observer *o) { m_observer = o; }

private:
    ErrorState &m_error;
    std::vector<QByteArray> m_names;
    Observer *m_observer = nullptr;
};

// Every player name used so far, with a one-name buffer that the grid's cells are copied into
// before they are added.
class PlayerNames : public NameTable
{
public:
    using NameTable::NameTable;

    Text<20> buffer;  // as wide as a grid cell

    // Adds buffer when it is not blank and not yet present (see insert()).
    bool insertBuffer() { return insert(buffer.c, buffer.width); }
};

}  // namespace tvm
