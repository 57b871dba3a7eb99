/*
 * Fills row objects for the TznEntity factories and keeps their deleted flag and state in step.
 */
#include "data/TznEntity.h"
#include "data/Relogio.h"
#include "data/TConnection.h"

void TznEntity::setDeleted(bool v)
{
    // Passing false clears only the flag: a state already at esDeleted stays there until setState
    // or Saved.
    FDeleted = v;
    if (v)
        FState = esDeleted;
}

void TznEntity::Modified()
{
    if (FState != esNew)
        FState = esModified;
}

int TznEntity::msecsSinceMidnight() { return QTime::currentTime().msecsSinceStartOfDay(); }

void TznEntity::initFresh(int anId)
{
    FID = anId;
    FGUID = TConnection::NewGUID();
    FCreateAt = Relogio::Agora();
    FUpdateAt = Relogio::Agora();
    FDeleted = false;
    FState = esNew;
}

void TznEntity::initRead(int anID, bool isDeleted)
{
    FID = anID;
    FDeleted = isDeleted;
    FState = isDeleted ? esDeleted : esUnchanged;
}
