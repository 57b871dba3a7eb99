#pragma once
// A cost centre as an object, with its ancestors.

#include "data/TznEntity.h"

#include <QString>
#include <memory>

class TCentroDeCusto : public TznEntity
{
public:
    // aPai is not owned. Objects are new (state esNew), also when read from the data file.
    static std::unique_ptr<TCentroDeCusto> Create(int anId, const QString &aNome, TCentroDeCusto *aPai);

    TCentroDeCusto *Pai() const { return FOwner; }
    QString Nome() const { return FNome; }
    void setNome(const QString &v) { FNome = v; }
    bool TemDep() const { return FTemDep; }
    void setTemDep(bool v) { FTemDep = v; }

    bool AdicionarFilho(TCentroDeCusto *aCentroDeCusto);
    QString NomeCompleto() const;

    // Keeps the parent alive with this object (chains built by the finders).
    void AdotarPai(std::unique_ptr<TCentroDeCusto> aPai);

private:
    friend class TznEntity;
    TCentroDeCusto() = default;

    TCentroDeCusto *FOwner = nullptr;
    std::unique_ptr<TCentroDeCusto> FPaiProprio;
    QString FNome;
    bool FTemDep = false;
};
