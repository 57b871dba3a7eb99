/*
 * Builds chart items and walks their ancestor chain. The Criar methods go through CriarFromInt for
 * new entities, while ReCreate restores stored ones with a parent link. FOwner is a plain pointer,
 * owned here only when AdotarPai supplied it.
 */
#include "accounts/TPlanoDeConta.h"

#include <QSet>

std::unique_ptr<TPlanoDeConta> TPlanoDeConta::ReCreate(int anId, const QString &aNome, TPlanoDeConta *aPai,
                                                       TpcType aTipo)
{
    auto p = TznEntity::ReCreate<TPlanoDeConta>(anId, false);
    p->FNome = aNome;
    p->FOwner = aPai;
    p->FTipo = aTipo;
    return p;
}

std::unique_ptr<TPlanoDeConta> TPlanoDeConta::CriarDespesa(int anID, const QString &aNome)
{
    return CriarFromInt(anID, aNome, 1);
}

std::unique_ptr<TPlanoDeConta> TPlanoDeConta::CriarReceita(int anID, const QString &aNome)
{
    return CriarFromInt(anID, aNome, 0);
}

std::unique_ptr<TPlanoDeConta> TPlanoDeConta::CriarFromInt(int anID, const QString &aNome, int aTipo)
{
    auto p = TznEntity::Create<TPlanoDeConta>(anID);
    p->FNome = aNome;
    p->FTipo = PCTypeFromInt(aTipo);
    return p;
}

TpcType TPlanoDeConta::PCTypeFromInt(int anInteger)
{
    return anInteger == 1 ? pctDespesa : pctReceita;
}

bool TPlanoDeConta::AdicionarFilho(TPlanoDeConta *aPlanoDeConta)
{
    if (!aPlanoDeConta || aPlanoDeConta == this)
        return false;
    aPlanoDeConta->FOwner = this;
    return true;
}

QString TPlanoDeConta::NomeCompleto() const
{
    QString nome = FNome;
    // A chain made into a loop by hand ends at the first object seen twice.
    QSet<const TPlanoDeConta *> vistos{this};
    // With C under B, and B's parent set back to C, C yields "B:C": the walk stops on meeting C
    // again.
    for (const TPlanoDeConta *p = FOwner; p && !vistos.contains(p); p = p->FOwner) {
        vistos.insert(p);
        nome = p->FNome + QLatin1Char(':') + nome;
    }
    return nome;
}

void TPlanoDeConta::AdotarPai(std::unique_ptr<TPlanoDeConta> aPai)
{
    // Read before the move empties aPai; FPaiProprio then keeps alive the parent FOwner points to.
    FOwner = aPai.get();
    FPaiProprio = std::move(aPai);
}
