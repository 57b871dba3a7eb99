#pragma once
// What the transactions module reads of its neighbours (configuration, categories,
// accounts, payees, attachments), each one call on the module's global instance; a module
// that was not created answers as for an unknown id.

#include "data/Money.h"

#include <QDate>
#include <QString>

class TDataSet;

// Configuration: the default currency (CONFIG.MOEDA_DEF_ID; 0 when none).
int MoedaDefID();
// Categories: the cached full name of a chart item ("" when unknown); the cost-centre text
// (""); the item's kind (0 income, 1 expense, -1 missing); a currency's quote (1 when missing).
QString PlanContaStr(int aPlanContaId);
QString CCustoStr(int aCCustoId);
int PlanContaTipo(int aPlanContaId);
Money Cotacao(int aMoedaId);
// Accounts: the balance up to and including a date; the currency (-1 when none); a card.
Money SaldoConta(int anIDConta, const QDate &Ate);
int ContaMoedaID(int aContaID);
bool ContaCartao(int aContaId);
// Payees: NOME, else RAZAO_SOCIAL.
QString ClienteNome(int aClienteId);
// Attachments: the attachments dataset a transaction's save writes (null without the module).
TDataSet *AnexosDoLancamento();
