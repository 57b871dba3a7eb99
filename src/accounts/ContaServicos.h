#pragma once
// What the accounts module needs of the configuration, catalogue and transaction modules,
// built in the least form that works on the real tables until those modules exist: the
// default currency and the card-balance setting (configuration), the first card account
// type and a currency's quote (catalogues), and the quick entries that an opening balance,
// an invoice payment and its carried rest write (transactions). Each follows the rules of
// the module it stands in for, and hands the work to that module once it exists; the writes
// join an open TransacaoUnica.

#include "data/Money.h"

#include <QDate>
#include <QString>

// Configuration: the configuration module's values, or without it CONFIG.MOEDA_DEF_ID (0
// when empty) and CONFIG.SALDO_CARTAO = 1.
int MoedaPadraoId();
bool CalculaSaldoCartaoConfig();

// Catalogues (the catalogue module's answers when it exists): the first account type with SUB_TIPO 2 (-1 when none); MOEDA.COTACAO of a
// currency (1 when it does not exist).
int IdTipoCartao();
Money CotacaoMoeda(int aMoedaId);

// The quote rule of a new transaction: 1, or the quote of the account's currency when that
// is not the default currency.
Money CotacaoDaConta(int anIdConta);

// One income (aTipo 0) or expense (1) on the account, stored at once.
void AdicionarLancRapido(Money aValor, const QDate &aData, const QString &aHistorico, int aTipo, int anIdConta);

// The carried rest of a card invoice: an income with RES_FATURA 1 on the paid invoice and
// an expense "<Saldo da fatura dd/mm/yyyy>" on the next invoice (created when missing).
void AdicionarSaldoFatura(Money aValor, const QDate &aData, const QString &aHistorico, int anIdConta,
                          int anIDFatura, const QDate &aVencimento);

// The transfer that pays a card invoice (TIPO 2, TIPO_ORIGEM 1, ORIGEM_ID = the paid
// invoice); returns its id, -1 when it could not be written.
int NovaTransfFatura(int anIDContaDe, int anIdContaPara, int anIDFaturaDest, int anIDFatura, const QDate &aData,
                     Money aValor, const QString &aDescricao, const QString &aNumero, const QString &anObs,
                     int anIDFatPgto);
