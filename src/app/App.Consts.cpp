/*
 * Defines the product texts, edition words and colour palettes the program shares. Some strings
 * are built from others during static initialisation, so the order of definition matters. The
 * three texts without const start out empty and are filled in at run time.
 */
#include "app/App.Consts.h"

const QString NomeProduto = QStringLiteral("Talvoro");
const QString NomeEdicao = QStringLiteral("Quarelo Plus");
const QString VersaoProduto = QStringLiteral("5.0");
// Initialisation runs top to bottom within a source file, so both parts must stay defined above.
// This gives "Talvoro Quarelo Plus", and TituloProduto adds the version: "Talvoro Quarelo Plus
// 5.0".
const QString NomeProdutoEdicao = NomeProduto + QLatin1Char(' ') + NomeEdicao;
const QString TituloProduto = NomeProduto + QLatin1Char(' ') + NomeEdicao + QLatin1Char(' ') + VersaoProduto;
const QColor CorEdicao(234, 170, 106);
const QString ArquivoManual = QStringLiteral("Manual_do_Usuario_Talvoro_Quarelo.pdf");

QString ArquivoTermoUso;
QString EnderecoAtualizacao;
QString PaginaDownload;

const QString TermoCategoria = QStringLiteral("Categoria");
const QString TermoACategoria = QStringLiteral("a ") + TermoCategoria;
const QString TermoCategorias = QStringLiteral("Categorias");
const QString TermoFavorecido = QStringLiteral("Favorecido");
const QString TermoFavorecidos = QStringLiteral("Favorecidos");
// Indexed by contact kind: 0 to 3 give "Favorecido", 4 gives "Transportadora".
const std::array<QString, 5> TermoTipoCliente = {
    QStringLiteral("Favorecido"), QStringLiteral("Favorecido"), QStringLiteral("Favorecido"),
    QStringLiteral("Favorecido"), QStringLiteral("Transportadora")};
const QString TermoProjecao = QStringLiteral("Projeção de Movimentação");

const std::array<QColor, 9> CoresReceitas = {
    QColor(62, 100, 196), QColor(73, 146, 208), QColor(74, 169, 221), QColor(74, 200, 221), QColor(74, 214, 221),
    QColor(74, 221, 190), QColor(74, 221, 163), QColor(74, 221, 133), QColor(74, 221, 101)};
const std::array<QColor, 9> CoresDespesas = {
    QColor(196, 62, 81),   QColor(213, 98, 102),  QColor(220, 128, 128), QColor(216, 144, 114), QColor(216, 151, 102),
    QColor(209, 176, 125), QColor(216, 196, 117), QColor(233, 221, 157), QColor(255, 236, 160)};

const QString NomeArquivoDados = QStringLiteral("talvoro-fin.zndb");
