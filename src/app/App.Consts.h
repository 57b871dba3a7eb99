#pragma once
// Product constants and the edition's words from which captions and messages are built.
// The texts that depend on the program folder or on settings are fixed by TSettings.

#include <QColor>
#include <QString>
#include <array>

extern const QString NomeProduto;        // "Talvoro"
extern const QString NomeEdicao;         // "Quarelo Plus"
extern const QString VersaoProduto;      // "5.0"
extern const QString NomeProdutoEdicao;  // product and edition
extern const QString TituloProduto;      // product, edition and version: windows, messages, reports
extern const QColor CorEdicao;
extern const QString ArquivoManual;

// Set when the settings object is made.
extern QString ArquivoTermoUso;
extern QString EnderecoAtualizacao;
extern QString PaginaDownload;

extern const QString TermoCategoria;
extern const QString TermoACategoria;
extern const QString TermoCategorias;
extern const QString TermoFavorecido;
extern const QString TermoFavorecidos;
extern const std::array<QString, 5> TermoTipoCliente;  // contact kinds 0 to 4
extern const QString TermoProjecao;

extern const std::array<QColor, 9> CoresReceitas;
extern const std::array<QColor, 9> CoresDespesas;

// The data file's and the template's file name.
extern const QString NomeArquivoDados;   // "talvoro-fin.zndb"
