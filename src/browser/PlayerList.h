#pragma once

#include <QAbstractListModel>

#include "teamdata/PlayerQueue.h"

namespace tvm {

struct Globals;
struct TeamRecord;

// INSERTPLAYERQUEUEPROC / INSERTPLAYERQUEUE: adds g.PLAYERQUEUE.PLAYER when new and not
// blank; a refused insertion is reported with CHECKERROR("Can't Add Match").
void INSERTPLAYERQUEUEPROC(Globals &g);
// BUILDPLAYERQUEUE: adds all 135 names of the roster in g.GLF (column by column).
void BUILDPLAYERQUEUE(Globals &g);
// The same merge for any record (the roster form merges the buffer it edits, which is g.GLF).
void mergePlayerNames(Globals &g, const TeamRecord &record);

// One item model over PLAYERQUEUE, shared by the main window's player list and every grid
// cell of the roster form, so a name added is offered everywhere at once.
class PlayerListModel final : public QAbstractListModel, private PlayerQueue::Observer
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlayerListModel)
public:
    explicit PlayerListModel(PlayerQueue &queue, QObject *parent = nullptr);
    ~PlayerListModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    void aboutToInsert(qsizetype index) override;
    void inserted() override;
    void aboutToReset() override;
    void reset() override;

    PlayerQueue &m_queue;
};

}  // namespace tvm
