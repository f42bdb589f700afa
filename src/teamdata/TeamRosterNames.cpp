#include "TeamRoster.h"

#include "FixedText.h"

#include <QChar>

#include <algorithm>
#include <array>

namespace tvm {

namespace {

struct Spelling
{
    char32_t letter;
    const char *latin;
};

// Letters that keep no Latin base once their marks are gone, and letters of the
// Windows-1252 set that a plain spelling writes out, so a transliterated name reads alike
// throughout ("Łucja Wójcik" → "Lucja Wojcik", not "Lucja Wójcik").
constexpr std::array<Spelling, 38> kLatin = {{
    {U'Ł', "L"},  {U'ł', "l"},  {U'Ø', "O"},  {U'ø', "o"},  {U'Đ', "Dj"}, {U'đ', "dj"}, {U'Ð', "D"},
    {U'ð', "d"},  {U'ß', "ss"}, {U'ẞ', "SS"}, {U'Æ', "AE"}, {U'æ', "ae"}, {U'Œ', "OE"}, {U'œ', "oe"},
    {U'Þ', "Th"}, {U'þ', "th"}, {U'ı', "i"},  {U'Ħ', "H"},  {U'ħ', "h"},  {U'Ŧ', "T"},  {U'ŧ', "t"},
    {U'Ŋ', "N"},  {U'ŋ', "n"},  {U'Ŀ', "L"},  {U'ŀ', "l"},  {U'ĸ', "k"},  {U'ſ', "s"},  {U'Ə', "E"},
    {U'ə', "e"},  {U'Ɨ', "I"},  {U'ɨ', "i"},  {U'ƒ', "f"},  {U'Ɓ', "B"},  {U'ɓ', "b"},  {U'Ɗ', "D"},
    {U'ɗ', "d"},  {U'Ƙ', "K"},  {U'ƙ', "k"},
}};

// Cyrillic (Russian, Ukrainian, Belarusian, Serbian, Macedonian, Bulgarian letters), capitals
// first; the marks NFD takes off (й, ё, ї) are spelled by the base letter's entry.
constexpr std::array<Spelling, 96> kCyrillic = {{
    {U'А', "A"},  {U'Б', "B"},  {U'В', "V"},  {U'Г', "G"},    {U'Д', "D"},  {U'Е', "E"},  {U'Ж', "Zh"},
    {U'З', "Z"},  {U'И', "I"},  {U'К', "K"},  {U'Л', "L"},    {U'М', "M"},  {U'Н', "N"},  {U'О', "O"},
    {U'П', "P"},  {U'Р', "R"},  {U'С', "S"},  {U'Т', "T"},    {U'У', "U"},  {U'Ф', "F"},  {U'Х', "Kh"},
    {U'Ц', "Ts"}, {U'Ч', "Ch"}, {U'Ш', "Sh"}, {U'Щ', "Shch"}, {U'Ъ', ""},   {U'Ы', "Y"},  {U'Ь', ""},
    {U'Э', "E"},  {U'Ю', "Yu"}, {U'Я', "Ya"}, {U'а', "a"},    {U'б', "b"},  {U'в', "v"},  {U'г', "g"},
    {U'д', "d"},  {U'е', "e"},  {U'ж', "zh"}, {U'з', "z"},    {U'и', "i"},  {U'к', "k"},  {U'л', "l"},
    {U'м', "m"},  {U'н', "n"},  {U'о', "o"},  {U'п', "p"},    {U'р', "r"},  {U'с', "s"},  {U'т', "t"},
    {U'у', "u"},  {U'ф', "f"},  {U'х', "kh"}, {U'ц', "ts"},   {U'ч', "ch"}, {U'ш', "sh"}, {U'щ', "shch"},
    {U'ъ', ""},   {U'ы', "y"},  {U'ь', ""},   {U'э', "e"},    {U'ю', "yu"}, {U'я', "ya"}, {U'Є', "Ye"},
    {U'є', "ye"}, {U'І', "I"},  {U'і', "i"},  {U'Ґ', "G"},    {U'ґ', "g"},  {U'Ў', "U"},  {U'ў', "u"},
    {U'Ђ', "Dj"}, {U'ђ', "dj"}, {U'Ј', "J"},  {U'ј', "j"},    {U'Љ', "Lj"}, {U'љ', "lj"}, {U'Њ', "Nj"},
    {U'њ', "nj"}, {U'Ћ', "C"},  {U'ћ', "c"},  {U'Џ', "Dz"},   {U'џ', "dz"}, {U'Ѓ', "Gj"}, {U'ѓ', "gj"},
    {U'Ќ', "Kj"}, {U'ќ', "kj"}, {U'Ѕ', "Dz"}, {U'ѕ', "dz"},   {U'Ё', "Yo"}, {U'ё', "yo"}, {U'Ї', "Yi"},
    {U'ї', "yi"}, {U'Й', "Y"},  {U'й', "y"},  {U'Ә', "A"},    {U'ә', "a"},
}};

// Greek, monotonic and polytonic alike once NFD has taken the accents off.
constexpr std::array<Spelling, 50> kGreek = {{
    {U'Α', "A"}, {U'Β', "V"}, {U'Γ', "G"}, {U'Δ', "D"}, {U'Ε', "E"}, {U'Ζ', "Z"},  {U'Η', "I"},  {U'Θ', "Th"},
    {U'Ι', "I"}, {U'Κ', "K"}, {U'Λ', "L"}, {U'Μ', "M"}, {U'Ν', "N"}, {U'Ξ', "X"},  {U'Ο', "O"},  {U'Π', "P"},
    {U'Ρ', "R"}, {U'Σ', "S"}, {U'Τ', "T"}, {U'Υ', "Y"}, {U'Φ', "F"}, {U'Χ', "Ch"}, {U'Ψ', "Ps"}, {U'Ω', "O"},
    {U'α', "a"}, {U'β', "v"}, {U'γ', "g"}, {U'δ', "d"}, {U'ε', "e"}, {U'ζ', "z"},  {U'η', "i"},  {U'θ', "th"},
    {U'ι', "i"}, {U'κ', "k"}, {U'λ', "l"}, {U'μ', "m"}, {U'ν', "n"}, {U'ξ', "x"},  {U'ο', "o"},  {U'π', "p"},
    {U'ρ', "r"}, {U'σ', "s"}, {U'ς', "s"}, {U'τ', "t"}, {U'υ', "y"}, {U'φ', "f"},  {U'χ', "ch"}, {U'ψ', "ps"},
    {U'ω', "o"}, {U'ϐ', "v"},
}};

template <std::size_t N>
const char *lookUp(const std::array<Spelling, N> &table, char32_t c)
{
    const auto hit = std::find_if(table.begin(), table.end(),
                                  [c](const Spelling &s) { return s.letter == c; });
    return hit == table.end() ? nullptr : hit->latin;
}

const char *spelled(char32_t c)
{
    if (const char *latin = lookUp(kLatin, c))
        return latin;
    if (const char *latin = lookUp(kCyrillic, c))
        return latin;
    return lookUp(kGreek, c);
}

bool isMark(char32_t c)
{
    const auto category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
           || category == QChar::Mark_Enclosing;
}

// Runs of blanks made one, none at either end.
QString simplifiedBlanks(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        const bool blank = c.isSpace();
        if (blank && (out.isEmpty() || out.back() == u' '))
            continue;
        out.append(blank ? QChar(u' ') : c);
    }
    while (out.endsWith(u' '))
        out.chop(1);
    return out;
}

QString cutToGrid(QString s)
{
    s.truncate(kGridNameLength);
    while (s.endsWith(u' '))
        s.chop(1);
    return s;
}

}  // namespace

QString proposedGridName(const QString &fullName)
{
    const QString name = simplifiedBlanks(fullName.normalized(QString::NormalizationForm_C));
    if (codepage::canEncode(name))
        return cutToGrid(name);
    QString out;
    const auto put = [&out](char32_t c) {
        if (const char *latin = spelled(c))
            out.append(QLatin1StringView(latin));
        else if (QChar::isSpace(c))
            out.append(u' ');
        else if (c < 0x10000 && QChar::category(c) != QChar::Other_Control
                 && codepage::canEncode(QChar(static_cast<char16_t>(c))))
            out.append(QChar(static_cast<char16_t>(c)));
    };
    // A letter the tables spell whole keeps its own spelling ("ё" is "yo", not "e"); any other
    // is taken apart and its marks left off.
    for (const char32_t c : name.toUcs4()) {
        if (spelled(c) != nullptr) {
            put(c);
            continue;
        }
        const QString one = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_D);
        for (const char32_t part : one.toUcs4())
            if (!isMark(part))
                put(part);
    }
    return cutToGrid(simplifiedBlanks(out));
}

}  // namespace tvm
