#pragma once
// An account as a plain object: its id and name.

#include "data/TznEntity.h"

#include <QString>
#include <memory>

class TConta : public TznEntity
{
public:
    static std::unique_ptr<TConta> Create(int anId, const QString &aNome);

    QString Nome() const { return FNome; }
    void setNome(const QString &aNome) { FNome = aNome; }

private:
    friend class TznEntity;
    TConta() = default;
    QString FNome;
};
