#pragma once
// The views that the update steps (re)define, each as one "CREATE OR ALTER VIEW"
// statement ended by ";". A step defines a view in the form its columns allow at that
// point of the history; the flags name the columns that exist from a given step on. Where
// they all exist the view takes its final form, from DBViews.

#include <QString>

namespace SchemaViews {

QString TotalLancPorContaData();
QString TotalLancPorData();
// Before 3.0.5 (no FATURA_ID yet at 1.0.3) the invoice column is a typed null.
QString RecVsDesp(bool temFatura);
// From 2.0.1 on the account type's SUB_TIPO excludes credit cards.
QString TotalLancPorDataResFin(bool temSubTipo);
QString TotalLancPorDataProj();
QString TotalLancPorMes();
// Before 2.0.4 there are no invoices: every transaction counts at its own date.
QString LancPorCCusto(bool temFatura);
QString FxCaixaTotal();
QString FxCaixaTotalTransf();
// LANCAMENTOS.FATURA_ID from 2.0.4, FATURA_TRANSF_ID from 2.0.21; TEM_DIVIDIDO only later.
QString LancamentosList(bool temFatura, bool temFaturaTransf, bool temDividido);
// PROGRAMACAO.RESPONSAVEL_ID and TRANSFERENCIA.RESPONSAVEL_ID from 1.0.21.
QString ProgramacaoList(bool temResponsavel);
// Card invoices from 2.0.3; LANCAMENTOS.FATURA_TRANSF_ID from 2.0.21.
QString ProgCacheList(bool temFatura, bool temFaturaTransf);

} // namespace SchemaViews
