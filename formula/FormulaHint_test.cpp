#include "formula/FormulaHint.h"

#include "formula/Express.h"
#include "runtime/Convert.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// `before`, then `piece` `times` times, then `after`.
std::string Repeat(const char* before, const char* piece, int times, const char* after)
{
    std::string text(before);
    for (int i = 0; i < times; ++i)
        text.append(piece);
    return text.append(after);
}

// Whether the engine compiles the text, with the separator in force.
bool Compiles(const std::string& text)
{
    TExpress express;
    try {
        express.SetExpression(text);
        return true;
    } catch (const EExpressError&) {
        return false;
    }
}

TEST(FormulaHint, NamesTheLikelyCauseOfEveryCommonSlip)
{
    struct Case { std::string text; char separator; std::string hint; };
    const std::string cut255 = Repeat("(x", "+x", 126, "+");
    const std::string long301 = Repeat("(", "x+", 149, "x)");
    const std::string sum32 = Repeat("x", "+x", 31, "");
    const std::string grouped32 = Repeat("(x", "+x", 15, ")+(") + Repeat("x", "+x", 15, ")");
    // Blocks of powers at one depth below their block's operation: P 1, S 2, Q 3, R 4, T 5 (a "+"
    // takes its left operand without parentheses, and "*" and "^" bind closer). T at depth 2, R at
    // depth 3 and S at depth 5 put 32 + 16 + 4 powers at depth 7.
    const std::string p = "x^y*x^y", s = p + "+" + p, q = s + "+(" + s + ")", r = q + "+(" + q + ")", t = r + "+(" + r + ")";
    const std::string wide52 = t + "+(" + r + "+(" + s + "+x+x))";
    const Case cases[] = {
        // the decimal separator of the other convention
        { "x^2+y^2+z^2-1.5", ',', "En este escritorio los decimales se escriben con coma: «1,5», no «1.5» (posición 14)." },
        { "x^2+y^2+z^2-.5", ',', "En este escritorio los decimales se escriben con coma: «,5», no «.5» (posición 13)." },
        { "x^2+y^2+z^2-1,5", '.', "En este escritorio los decimales se escriben con punto: «1.5», no «1,5» (posición 14)." },
        { "sin(2,5*x)-z", '.', "En este escritorio los decimales se escriben con punto: «2.5», no «2,5» (posición 6)." },
        // the innermost call decides what a comma is
        { "max(sin(2,5*x),y)-z", '.', "En este escritorio los decimales se escriben con punto: «2.5», no «2,5» (posición 10)." },
        { "sin(max(2,5)*x)-z", '.', "" },
        // characters and words the language lacks
        { "x^2+y^2+z^2\u22121", '.', "El signo «\u2212» (posición 12) no es el menos del teclado: escriba «-»." },
        { "x²+y^2-1", '.', "El carácter «²» (posición 2) no es del lenguaje de fórmulas." },
        { "x#2", ',', "El carácter «#» (posición 2) no es del lenguaje de fórmulas." },
        { "sen(x)-z", '.', "La palabra «sen» (posición 1) no es una función, variable ni parámetro: ¿quiere decir «sin»?" },
        { "x-tg(y)", '.', "La palabra «tg» (posición 3) no es una función, variable ni parámetro: ¿quiere decir «tan»?" },
        { "log(x)+y", '.', "La palabra «log» (posición 1) no es una función, variable ni parámetro: ¿quiere decir «ln»?" },
        { "arcsen(x)-z", '.', "La palabra «arcsen» (posición 1) no es una función, variable ni parámetro: ¿quiere decir «arcsin»?" },
        { "cosh(x)-senh(y)", '.', "La palabra «senh» (posición 9) no es una función, variable ni parámetro: ¿quiere decir «sinh»?" },
        { "seno(x)-z", '.', "La palabra «seno» (posición 1) no es una función, variable ni parámetro." },
        { "x^2+xy-1", '.', "La palabra «xy» (posición 5) no es una función, variable ni parámetro: ¿falta un «*» entre sus letras?" },
        { "X^2+y^2-1", '.', "La palabra «X» (posición 1) no es una función, variable ni parámetro." },
        { "2x+y", '.', "Falta un «*» antes de «x» (posición 2): el producto se escribe siempre." },
        { "sin x - z", '.', "La función «sin» (posición 1) necesita su argumento entre paréntesis." },
        // a product left implied before a parenthesis
        { "2(x^2+y^2)-z", '.', "Falta un «*» antes del paréntesis (posición 2): el producto se escribe siempre." },
        { "1,5 (x+y)-z", ',', "Falta un «*» antes del paréntesis (posición 5): el producto se escribe siempre." },
        { "(x+1)(y-1)-z", '.', "Falta un «*» antes del paréntesis (posición 6): el producto se escribe siempre." },
        { "x(y+1)", '.', "Falta un «*» antes del paréntesis (posición 2): el producto se escribe siempre." },
        { "z-pi(x+1)", '.', "Falta un «*» antes del paréntesis (posición 5): el producto se escribe siempre." },
        // parentheses
        { "(x+1", '.', "Falta un paréntesis de cierre «)»." },
        { "sin((x+1)*(y-1", '.', "Faltan 2 paréntesis de cierre «)»." },
        { "x+1)-y", '.', "Sobra el paréntesis de cierre (posición 4): no se abrió ninguno antes." },
        { "x*()", '.', "Los paréntesis (posición 3) no tienen nada dentro." },
        // an operator with nothing after it, or before it
        { "x^2+", '.', "El operador «+» (posición 4) no tiene nada detrás." },
        { "x*/2", '.', "El operador «*» (posición 2) no tiene nada detrás." },
        { "1e-3*x-", '.', "El operador «-» (posición 7) no tiene nada detrás." },
        { "sin(x-)", '.', "El operador «-» (posición 6) no tiene nada detrás." },
        { "*x", '.', "El operador «*» (posición 1) no tiene nada delante." },
        { "max(,y)", '.', "El operador «,» (posición 5) no tiene nada delante." },
        // well formed, but beyond the compiler's limits: 30 operations nested one in another (each
        // "+" of a plain sum nests the sum before it), 50 on one level
        { sum32, '.', "La fórmula anida 31 operaciones una dentro de otra y el máximo es 30 (cada «+» o «-» de una "
                      "suma anida lo que tiene delante): agrupe los términos entre paréntesis, como en (x+y+z)+(a+b+c)." },
        { Repeat("sin(x", "-x", 31, ")"), '.', "La fórmula anida 32 operaciones una dentro de otra y el máximo es 30 "
            "(cada «+» o «-» de una suma anida lo que tiene delante): agrupe los términos entre paréntesis, como en (x+y+z)+(a+b+c)." },
        { Repeat("x", "+x", 30, ""), '.', "" },
        { grouped32, '.', "" },
        { wide52, '.', "La fórmula tiene 52 operaciones en un mismo nivel de anidamiento y el máximo es 50." },
        // the length
        { cut255, '.', "La fórmula llega a 255 caracteres, el máximo: puede haber quedado cortada." },
        { long301, '.', "La fórmula tiene 301 caracteres y solo se leen los 255 primeros." },
        { "   ", '.', "La fórmula está vacía." },
        // nothing stands out in a formula that compiles
        { "x^2+y^2+z^2-1", '.', "" },
        { "x^2+y^2+z^2-1,5", ',', "" },
        { "max(abs(x),max(abs(y),abs(z)))-0.8", '.', "" },
        { "3e2*x-1E-3+Pi*pi-y", '.', "" },
        { "-x+rm(0,1)*a-f", '.', "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.text << " with '" << c.separator << "'");
        // The engine reads with the desktop's separator, as the hint does.
        TDecimalSeparatorScope separator(c.separator);
        EXPECT_EQ(FormulaHint(c.text, c.separator), c.hint);
        // A hint is given only for what the engine rejects; what it takes gets none.
        EXPECT_EQ(Compiles(c.text), c.hint.empty());
    }
}

// Notes for what compiles but probably means something else: e raised to a power is the parameter e.
TEST(FormulaNote, TellsThatERaisedToAPowerIsTheParameter)
{
    struct Case { std::string text; std::string note; };
    const Case cases[] = {
        { "e^x-y", "La «e» (posición 1) es el parámetro e, no el número de Euler: la exponencial se escribe «exp(x)»." },
        { "z-2*e ^(x+y)", "La «e» (posición 5) es el parámetro e, no el número de Euler: la exponencial se escribe «exp(x)»." },
        { "x²+e^x", "La «e» (posición 4) es el parámetro e, no el número de Euler: la exponencial se escribe «exp(x)»." },
        { "exp(x)-y", "" },
        { "e*x-y", "" },
        { "x^e-y", "" },
        { "1e^x", "" },
        { "x^2+y^2+z^2-1", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormulaNote(c.text), c.note);
    }
}

} // namespace
