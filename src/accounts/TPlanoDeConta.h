#pragma once
// A chart-of-accounts item as an object, with its ancestors.

#include "data/TznEntity.h"

#include <QString>
#include <memory>

enum TpcType { pctReceita = 0, pctDespesa = 1 };

class TPlanoDeConta : public TznEntity
{
public:
    // An item read from the data file (state unchanged). aPai is not owned.
    static std::unique_ptr<TPlanoDeConta> ReCreate(int anId, const QString &aNome, TPlanoDeConta *aPai, TpcType aTipo);
    static std::unique_ptr<TPlanoDeConta> CriarDespesa(int anID, const QString &aNome);
    static std::unique_ptr<TPlanoDeConta> CriarReceita(int anID, const QString &aNome);
    static std::unique_ptr<TPlanoDeConta> CriarFromInt(int anID, const QString &aNome, int aTipo);
    // 1 is pctDespesa; every other value pctReceita.
    static TpcType PCTypeFromInt(int anInteger);

    TPlanoDeConta *Pai() const { return FOwner; }
    QString Nome() const { return FNome; }
    void setNome(const QString &v) { FNome = v; }
    TpcType Tipo() const { return FTipo; }
    void setTipo(TpcType v) { FTipo = v; }
    int DreID() const { return FDreID; }
    void setDreID(int v) { FDreID = v; }
    bool TemDep() const { return FTemDep; }
    void setTemDep(bool v) { FTemDep = v; }

    int TipoAsInteger() const { return FTipo == pctDespesa ? 1 : 0; }
    // Makes this object the given item's parent; false (nothing changes) for null or itself.
    bool AdicionarFilho(TPlanoDeConta *aPlanoDeConta);
    // "A:B:C" for C under B under A; the own name when there is no parent.
    QString NomeCompleto() const;

    // Keeps the parent alive with this object (chains built by the finders).
    void AdotarPai(std::unique_ptr<TPlanoDeConta> aPai);

private:
    friend class TznEntity;
    TPlanoDeConta() = default;

    TPlanoDeConta *FOwner = nullptr;
    std::unique_ptr<TPlanoDeConta> FPaiProprio;
    QString FNome;
    TpcType FTipo = pctReceita;
    int FDreID = 0;
    bool FTemDep = false;
};
