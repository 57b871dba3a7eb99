/*
 * Forwards each question to a neighbouring module's global instance, testing the pointer on every
 * call, so a module may be created later or be absent. Without it the caller gets a neutral answer
 * such as 0, -1, an empty text or a quote of 1.
 */
#include "accounts/LancamentoVizinhos.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TContaData.h"
#include "app/TConfigData.h"
#include "contacts/TAnexosData.h"
#include "contacts/TClienteData.h"

int MoedaDefID() { return ConfigData ? ConfigData->MoedaDefID() : 0; }

QString PlanContaStr(int aPlanContaId) { return CategoriaAux ? CategoriaAux->GetPlanContaStr(aPlanContaId) : QString(); }

QString CCustoStr(int aCCustoId) { return CategoriaAux ? CategoriaAux->GetCCustoStr(aCCustoId) : QString(); }

int PlanContaTipo(int aPlanContaId) { return CategoriaAux ? CategoriaAux->GetPlanContaTipo(aPlanContaId) : -1; }

Money Cotacao(int aMoedaId) { return CategoriaAux ? CategoriaAux->GetCotacao(aMoedaId) : Money::fromInt(1); }

Money SaldoConta(int anIDConta, const QDate &Ate) { return ContaData ? ContaData->GetSaldoConta(anIDConta, Ate) : Money(); }

int ContaMoedaID(int aContaID) { return ContaData ? ContaData->GetContaMoedaID(aContaID) : -1; }

// Ids of 0 or less answer false without reaching the module.
bool ContaCartao(int aContaId) { return ContaData && aContaId > 0 && ContaData->ContaCartao(aContaId); }

QString ClienteNome(int aClienteId) { return ClienteData ? ClienteData->GetClienteNome(aClienteId) : QString(); }

// Points at a member of the module, so the caller must neither delete it nor keep it beyond the
// module's life.
TDataSet *AnexosDoLancamento() { return AnexosData ? &AnexosData->qrAnexo : nullptr; }
