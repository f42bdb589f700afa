#pragma once

#include "FixedText.h"

#include <QByteArray>

#include <vector>

namespace tvm {

struct ErrorState;

// PLAYERQUEUE: the distinct, non-blank player names in character-code order (capitals
// before small letters), trailing blanks ignored. PLAYER is the table's one-entry buffer.
class PlayerQueue
{
public:
    // Told of every change, so one item model can follow the table (all grid cells share it).
    struct Observer
    {
        virtual ~Observer() = default;
        virtual void aboutToInsert(qsizetype index) = 0;
        virtual void inserted() = 0;
        virtual void aboutToReset() = 0;
        virtual void reset() = 0;
    };

    explicit PlayerQueue(ErrorState &error) : m_error(error) {}

    Text<20> PLAYER;                           // PLY:PLAYER

    qsizetype size() const { return static_cast<qsizetype>(m_names.size()); }
    const QByteArray &at(qsizetype i) const { return m_names[static_cast<std::size_t>(i)]; } // raw bytes, trimmed
    QString name(qsizetype i) const;           // decoded
    qsizetype find(const QByteArray &trimmedRaw) const; // index or -1

    // Adds PLAYER when it is not blank and not yet present; leaves the error state
    // (0 on success or when nothing was to be added). Returns true when a name was added.
    bool insertBuffer();
    void clear();
    void setObserver(Observer *o) { m_observer = o; }

private:
    ErrorState &m_error;
    std::vector<QByteArray> m_names;
    Observer *m_observer = nullptr;
};

}  // namespace tvm
