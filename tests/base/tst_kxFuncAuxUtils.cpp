/*
 * Checks the text, document-number and conversion routines with tables of input and expected
 * result. The larger checks come in pairs: a method ending in _data fills a table, and Qt Test
 * runs the method of the same name once for each row, where QFETCH takes the columns by name and
 * type. A column renamed or retyped in one half has to change in the other as well. Routines with
 * few cases are called directly, and the tests share no state.
 */
#include "base/kxFuncAuxUtils.h"

#include <QTest>
#include <limits>

class tst_kxFuncAuxUtils : public QObject
{
    Q_OBJECT
private slots:
    void validarCPF_data();
    void validarCPF();
    void validarCNPJ_data();
    void validarCNPJ();
    void formatar_data();
    void formatar();
    void limpar();
    void removerAcentos_data();
    void removerAcentos();
    void separarTexto_data();
    void separarTexto();
    void primeirasMaiusculas_data();
    void primeirasMaiusculas();
    void smallRoutines();
    void varToIntDef_data();
    void varToIntDef();
    void varToCurrencyDef_data();
    void varToCurrencyDef();
    void notNumbersRaise();
};

void tst_kxFuncAuxUtils::validarCPF_data()
{
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<bool>("valid");
    // The first nine digits, weighted 10 down to 2, sum to 295; 295 mod 11 is 9, and 11 - 9 gives
    // the first check digit, 2. With that digit appended and weights 11 down to 2 the sum is 347,
    // remainder 6, so the second is 5.
    QTest::addRow("valid, formatted")        << "529.982.247-25" << true;
    QTest::addRow("valid, digits")           << "52998224725" << true;
    // Remainders 0 and 1 would give 11 and 10, which are no single digits, so both become 0. The
    // sums here are 330 (remainder 0) and 375 (remainder 1).
    QTest::addRow("check digits from r 0 and 1") << "98765432100" << true;
    QTest::addRow("first digit from r 1")    << "390.533.447-05" << true;
    QTest::addRow("slash removed too")       << "529/982/247-25" << true;
    QTest::addRow("first check digit wrong") << "529.982.247-35" << false;
    QTest::addRow("second check digit wrong") << "529.982.247-26" << false;
    QTest::addRow("digits swapped")          << "259.982.247-25" << false;
    // Equal digits satisfy the arithmetic: zeros give 00, and nines give the sums 486 and 585,
    // both with remainder 2 and so check digit 9. They need a refusal of their own.
    QTest::addRow("eleven zeros")            << "000.000.000-00" << false;
    QTest::addRow("eleven nines")            << "99999999999" << false;
    QTest::addRow("ten digits")              << "5299822472" << false;
    QTest::addRow("twelve digits")           << "529982247250" << false;
    QTest::addRow("blank inside")            << "529 982 247 25" << false;
    QTest::addRow("letter")                  << "5299822472A" << false;
    QTest::addRow("other script digit")      << QString::fromUtf8("5299822472\u0665") << false;
    QTest::addRow("empty")                   << "" << false;
    QTest::addRow("a CNPJ")                  << "11.222.333/0001-81" << false;
}

void tst_kxFuncAuxUtils::validarCPF()
{
    QFETCH(QString, cpf);
    QFETCH(bool, valid);
    QCOMPARE(ValidarCPF(cpf), valid);
}

void tst_kxFuncAuxUtils::validarCNPJ_data()
{
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<bool>("valid");
    // Weights run from 5 to 2, then from 9 to 2: the twelve digits sum to 102, remainder 3, so the
    // first check digit is 8. The second starts at weight 6 and includes that 8: 120, remainder
    // 10, digit 1.
    QTest::addRow("valid, formatted")          << "11.222.333/0001-81" << true;
    QTest::addRow("valid, digits")             << "11222333000181" << true;
    QTest::addRow("valid, leading zeros")      << "00.000.000/0001-91" << true;
    QTest::addRow("first check digit wrong")   << "11.222.333/0001-91" << false;
    QTest::addRow("second check digit wrong")  << "11.222.333/0001-82" << false;
    // Zeros pass the arithmetic with check digits 00 and need their own refusal. The sevens below
    // fail it anyway: 406 leaves remainder 10 and asks for a 1.
    QTest::addRow("fourteen zeros")            << "00000000000000" << false;
    QTest::addRow("fourteen sevens")           << "77.777.777/7777-77" << false;
    QTest::addRow("thirteen digits")           << "1122233300018" << false;
    QTest::addRow("fifteen digits")            << "112223330001810" << false;
    QTest::addRow("a CPF")                     << "529.982.247-25" << false;
    QTest::addRow("empty")                     << "" << false;
    // A letter counts as its character code less 48, so A is 17 and E is 21, while digits keep
    // their value. The sums are 459 (remainder 8, digit 3) and 424 (remainder 6, digit 5).
    QTest::addRow("letters, Receita's example") << "12.ABC.345/01DE-35" << true;
    QTest::addRow("letters, unformatted")      << "12ABC34501DE35" << true;
    QTest::addRow("letters first")             << "AB.123.456/7890-82" << true;
    QTest::addRow("letters alternating")       << "A1.B2C.3D4/E5F6-68" << true;
    QTest::addRow("letters, wrong digit")      << "12.ABC.345/01DE-36" << false;
    QTest::addRow("lower-case letters")        << "12.abc.345/01de-35" << false;
    QTest::addRow("letter in check digits")    << "12.ABC.345/01DE-3A" << false;
    QTest::addRow("accented letter")           << QString::fromUtf8("12.ÁBC.345/01DE-35") << false;
    QTest::addRow("symbol")                    << "12.AB#.345/01DE-35" << false;
}

void tst_kxFuncAuxUtils::validarCNPJ()
{
    QFETCH(QString, cnpj);
    QFETCH(bool, valid);
    QCOMPARE(ValidarCNPJ(cnpj), valid);
}

// The marks go in at fixed positions, with no check that the number is valid: a text too long for
// the CPF form loses its tail, and a short one keeps the marks around empty parts.
void tst_kxFuncAuxUtils::formatar_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<QString>("cnpj");
    QTest::addRow("eleven digits")   << "52998224725" << "529.982.247-25" << "52.998.224/725-";
    QTest::addRow("fourteen digits") << "11222333000181" << "112.223.330-00" << "11.222.333/0001-81";
    QTest::addRow("letters")         << "12ABC34501DE35" << "12A.BC3.450-1D" << "12.ABC.345/01DE-35";
    // A text that already has its marks comes back unchanged from both routines. Cutting it by
    // position again would make the CPF form 529..98.2.2-47.
    QTest::addRow("already formatted") << "529.982.247-25" << "529.982.247-25" << "529.982.247-25";
    QTest::addRow("short")           << "1234" << "123.4.-" << "12.34./-";
    QTest::addRow("empty")           << "" << "..-" << "../-";
}

void tst_kxFuncAuxUtils::formatar()
{
    QFETCH(QString, text);
    QFETCH(QString, cpf);
    QFETCH(QString, cnpj);
    QCOMPARE(FormatarCPF(text), cpf);
    QCOMPARE(FormatarCNPJ(text), cnpj);
}

void tst_kxFuncAuxUtils::limpar()
{
    QString cpf;
    QVERIFY(LimparCPF("529.982.247-25", cpf));
    QCOMPARE(cpf, "52998224725");
    // The stripped text is handed out on failure too, so cpf changes although the result is false.
    QVERIFY(!LimparCPF("529.982.247", cpf));
    QCOMPARE(cpf, "529982247");
    QVERIFY(LimparCPF("abcdefghijk", cpf));  // only the length counts: the search takes it as a CPF
    // Without the hyphen 13 characters remain, not 11. ValidarCPF() differs here, as it drops
    // slashes too.
    QVERIFY(!LimparCPF("529/982/247-25", cpf));  // "/" stays

    QCOMPARE(LimparDocumento("12.ABC.345/01DE-35"), "12ABC34501DE35");
    QCOMPARE(LimparDocumento("a\\b/c.d-e f"), "abcde f");

    QString text = "11.222.333/0001-81 \\";
    RemoverPontuacao(text);
    QCOMPARE(text, "11222333000181 \\");
}

void tst_kxFuncAuxUtils::removerAcentos_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addRow("lower case")   << QString::fromUtf8("àâêôûãõáéíóúçü") << "aaeouaoaeioucu";
    QTest::addRow("upper case")   << QString::fromUtf8("ÀÂÊÔÛÃÕÁÉÍÓÚÇÜ") << "AAEOUAOAEIOUCU";
    QTest::addRow("slashes")      << "a/b\\c" << "a-b-c";
    QTest::addRow("a word")       << QString::fromUtf8("Lançamento Não Conciliação") << "Lancamento Nao Conciliacao";
    QTest::addRow("others stay")  << QString::fromUtf8("èìñÈ ok") << QString::fromUtf8("èìñÈ ok");
    QTest::addRow("empty")        << "" << "";
}

void tst_kxFuncAuxUtils::removerAcentos()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(RemoverAcentos(text), expected);
}

void tst_kxFuncAuxUtils::separarTexto_data()
{
    QTest::addColumn<QChar>("delimiter");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("parts");
    QTest::addRow("plain")             << QChar(u';') << "a;b;c" << QStringList{"a", "b", "c"};
    QTest::addRow("blanks belong")     << QChar(u';') << " a ; b" << QStringList{" a ", " b"};
    QTest::addRow("empty parts")       << QChar(u';') << "a;;b" << QStringList{"a", "", "b"};
    QTest::addRow("delimiter at end")  << QChar(u';') << "a;b;" << QStringList{"a", "b", ""};
    QTest::addRow("only a delimiter")  << QChar(u';') << ";" << QStringList{"", ""};
    // Empty text gives no parts at all, whereas the lone delimiter above gives two empty ones.
    QTest::addRow("empty text")        << QChar(u';') << "" << QStringList{};
    QTest::addRow("quoted delimiter")  << QChar(u';') << "\"a;b\";c" << QStringList{"a;b", "c"};
    QTest::addRow("doubled quote")     << QChar(u';') << "\"diz \"\"oi\"\"\";x" << QStringList{"diz \"oi\"", "x"};
    // A quote opens a quoted part only as its first character; elsewhere it is ordinary text.
    QTest::addRow("quote not first")   << QChar(u';') << "a\"b;c" << QStringList{"a\"b", "c"};
    QTest::addRow("unclosed quote")    << QChar(u';') << "\"a;b" << QStringList{"a;b"};
    QTest::addRow("text after quote")  << QChar(u';') << "\"a\"b;c" << QStringList{"ab", "c"};
    QTest::addRow("quoted, at end")    << QChar(u',') << "x,\"\"" << QStringList{"x", ""};
    QTest::addRow("blank delimiter")   << QChar(u' ') << "um  dois" << QStringList{"um", "", "dois"};
}

void tst_kxFuncAuxUtils::separarTexto()
{
    QFETCH(QChar, delimiter);
    QFETCH(QString, text);
    QFETCH(QStringList, parts);
    // The list starts filled, so a routine that appended without clearing it would fail in every
    // row.
    QStringList list{"left over"};
    SepararTexto(delimiter, text, list);
    QCOMPARE(list, parts);
}

void tst_kxFuncAuxUtils::primeirasMaiusculas_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addRow("upper case")         << "JOAO DA SILVA" << "Joao Da Silva";
    QTest::addRow("lower case")         << "maria souza" << "Maria Souza";
    QTest::addRow("trimmed")            << "  ana  " << "Ana";
    QTest::addRow("double blank stays") << "ana  paula" << "Ana  Paula";
    // Only A to Z and a to z change case: Ç and Ã stay capital while the O after them is lowered,
    // and the leading é below is not raised.
    QTest::addRow("accented capital inside") << QString::fromUtf8("AÇÃO") << QString::fromUtf8("AÇÃo");
    QTest::addRow("accented first letter")   << QString::fromUtf8("ébano ÁGUA") << QString::fromUtf8("ébano Água");
    QTest::addRow("digits and marks")   << "3M do-BRASIL" << "3m Do-brasil";
    // The quote counts as the first character of its word, so the D behind it is lowered; only a
    // blank starts a new word.
    QTest::addRow("quotes kept")        << "bar \"DO ZE\"" << "Bar \"do Ze\"";
    QTest::addRow("empty")              << "" << "";
    QTest::addRow("only blanks")        << "   " << "";
}

void tst_kxFuncAuxUtils::primeirasMaiusculas()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(PrimeirasMaiusculas(text), expected);
}

void tst_kxFuncAuxUtils::smallRoutines()
{
    QCOMPARE(EspacosAEsquerda(3, "x"), "   x");
    QCOMPARE(EspacosAEsquerda(0, "x"), "x");
    QCOMPARE(EspacosAEsquerda(-2, "x"), "x");
    QCOMPARE(IfThenStr(true, "sim", "não"), "sim");
    QCOMPARE(IfThenStr(false, "sim", "não"), "não");
}

void tst_kxFuncAuxUtils::varToIntDef_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("expected");
    QTest::addRow("null")            << QVariant() << -1;
    // This variant has a type but no value, so isValid() is true and only isNull() tells it from a
    // real 0, which must stay 0.
    QTest::addRow("typed null")      << QVariant(QMetaType::fromType<int>()) << -1;
    QTest::addRow("int")             << QVariant(42) << 42;
    QTest::addRow("zero")            << QVariant(0) << 0;
    QTest::addRow("int64 in range")  << QVariant(qint64(-7)) << -7;
    QTest::addRow("short")           << QVariant::fromValue<short>(12) << 12;
    QTest::addRow("whole double")    << QVariant(15.0) << 15;
    // Halves move away from zero, to 3; rounding to the even neighbour would give 2.
    QTest::addRow("double half")     << QVariant(2.5) << 3;
    QTest::addRow("text")            << QVariant(QStringLiteral(" 123 ")) << 123;
    QTest::addRow("int maximum")     << QVariant(std::numeric_limits<int>::max()) << std::numeric_limits<int>::max();
}

void tst_kxFuncAuxUtils::varToIntDef()
{
    QFETCH(QVariant, value);
    QFETCH(int, expected);
    QCOMPARE(VarToIntDef(value), expected);
}

void tst_kxFuncAuxUtils::varToCurrencyDef_data()
{
    QTest::addColumn<QVariant>("value");
    // raw() counts ten-thousandths: 1234.56 is 12345600 and 7 is 70000.
    QTest::addColumn<qint64>("raw");
    QTest::addRow("null")          << QVariant() << qint64(0);
    QTest::addRow("typed null")    << QVariant(QMetaType::fromType<double>()) << qint64(0);
    QTest::addRow("double")        << QVariant(1234.56) << qint64(12345600);
    QTest::addRow("double half")   << QVariant(-0.00005) << qint64(-1);
    QTest::addRow("int")           << QVariant(7) << qint64(70000);
    QTest::addRow("Brazilian text") << QVariant(QStringLiteral("R$ 1.234,56")) << qint64(12345600);
}

void tst_kxFuncAuxUtils::varToCurrencyDef()
{
    QFETCH(QVariant, value);
    QFETCH(qint64, raw);
    QCOMPARE(VarToCurrencyDef(value).raw(), raw);
}

void tst_kxFuncAuxUtils::notNumbersRaise()
{
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, VarToIntDef(QStringLiteral("abc")));
    // Empty text is not null: it raises, whereas a null variant gives -1.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, VarToIntDef(QStringLiteral("")));
    // 2^40, like 1e10 below, is a whole number beyond the range of int, so it has to raise and not
    // wrap round.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, VarToIntDef(qint64(1) << 40));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, VarToIntDef(1e10));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, VarToIntDef(QDate(2024, 1, 1)));
    // Text is read the Brazilian way, with a comma for decimals, so 1.5 is refused and not guessed
    // to mean 1,5 or 15.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, VarToCurrencyDef(QStringLiteral("1.5")));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, VarToCurrencyDef(std::numeric_limits<double>::quiet_NaN()));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, VarToCurrencyDef(1e300));
    // The number fits a qint64 as it stands but overflows once multiplied by 10000 for raw().
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, VarToCurrencyDef(std::numeric_limits<qint64>::max()));
    try {
        VarToIntDef(QStringLiteral("abc"));
        QFAIL("no exception");
    } catch (const std::invalid_argument &e) {
        QCOMPARE(QString::fromUtf8(e.what()), QString::fromUtf8("Não foi possível converter o valor \"abc\" em número inteiro."));
    }
}

QTEST_GUILESS_MAIN(tst_kxFuncAuxUtils)
#include "tst_kxFuncAuxUtils.moc"
