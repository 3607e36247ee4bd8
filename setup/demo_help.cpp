// The help document of an installation: what each window is for, the course of an order and
// where the program keeps its files. HTML, shown by the program's own help window.
#include "setup/demo_data.h"

#include <fstream>
#include <stdexcept>

namespace setup::demo {

namespace {

// Hungarian HTML help page held as one raw string literal, which writeHelp writes out byte for
// byte. Each link in the table of contents points at the id of an h2 further down, for example
// #fajlok at the table of folders. Renaming a section id therefore means changing its link as
// well. The text must never contain a closing parenthesis followed by a double quote, because that
// pair ends the literal. The page declares utf-8, so its accented letters must stay UTF-8 in the
// source.
const char* const kHelp = R"(<!DOCTYPE html>
<html lang="hu">
<head><meta charset="utf-8"><title>Ka-vasalatok – Súgó</title></head>
<body>
<h1>Ka-vasalatok – Súgó</h1>
<p>A program ablakok és ajtók vasalatait gyűjti ki, beárazza a vevő kondícióival, és a
rendelést kinyomtatja, táblázatba menti, elküldi vagy a vevőhöz menti.</p>

<h2>Tartalom</h2>
<ol>
<li><a href="#rendeles">Egy rendelés menete</a></li>
<li><a href="#adatbevitel">Adatbevitel (Garnitura)</a></li>
<li><a href="#kigyujtes">Alkatrész kigyűjtés: részösszesítő és összesítő</a></li>
<li><a href="#vevok">Vevők</a></li>
<li><a href="#engedmeny">Engedmények és fix árak</a></li>
<li><a href="#beallitas">Alap beállítások</a></li>
<li><a href="#nyomtatas">Nyomtatás és előnézet</a></li>
<li><a href="#fajlok">Hol vannak a fájlok?</a></li>
<li><a href="#mentes">Biztonsági mentés</a></li>
</ol>

<h2 id="rendeles">Egy rendelés menete</h2>
<ol>
<li>Válassza ki a vevőt: <b>Beállítások &gt; Engedmény...</b>, <b>Beolvas</b>. A program betölti
a vevő mentett engedményeit és fix árait; a vevő neve az Alkatrész kigyűjtés ablak tetején
látszik.</li>
<li>Nyissa meg az adatbevitelt: <b>Rendelés &gt; Összeállít &gt; Garnitura</b> (Ctrl+G), vagy
kattintson duplán a háttérképre.</li>
<li>Adja meg az ablakot és nyomja meg a <b>Kigyűjt</b> gombot. Az ablak alkatrészei a
részösszesítőbe kerülnek.</li>
<li>Ellenőrizze a tételeket, majd az <b>Összesít</b> gombbal tegye őket a rendelés
összesítőjébe. A következő ablakot a <b>Vissza</b> gomb után adhatja meg.</li>
<li>Nyomtassa ki vagy tekintse meg az összesítőt (<b>Nyomtat</b>, <b>Megtekint</b>).</li>
</ol>

<h2 id="adatbevitel">Adatbevitel (Garnitura)</h2>
<p>Itt írja le az ablakot: típus, szélesség, magasság, zároldali magasság (ahol a típus
kéri), darabszám, anyag (Műanyag, Fa, LM), pánt (Normal, Ka-Line, Rejtett), szín és
nyitásirány, valamint a rúdzár és a futósín jelölőnégyzetek. A méreteket a program a típus
mérethatáraihoz méri: a határok a mezők mellett olvashatók. Az Enter a következő mezőre lép.
Az állapotsor mindig az aktuális mező teendőjét mutatja.</p>

<h2 id="kigyujtes">Alkatrész kigyűjtés: részösszesítő és összesítő</h2>
<p>A felső táblázat a részösszesítő: az utoljára kigyűjtött ablak, vagy a kézzel felvett
alkatrészek. Az alsó táblázat a rendelés összesítője. A mennyiség a táblázatban
átírható; a negatív szám az összesítőből levon.</p>
<ul>
<li><b>Összesít</b>: a részösszesítőt az összesítőhöz adja és naplózza az ablakot.</li>
<li><b>Töröl</b>: egy sort, a nyomtatási csoportban a teljes listát törli.</li>
<li><b>Rendelés &gt; Mennyiség változtatás (%)</b>, <b>Átalakítás B0/B1</b> (kartonra bontás),
<b>Kiegészít</b> (kiegészítés egész kartonra).</li>
<li><b>Beállítások &gt; Tábla alapbeállítás</b>: a táblázatok oszlopai az alaprendbe.</li>
</ul>
<p>Az árak euróban és forintban látszanak; az állapotsor összegzi őket, ha az
„Ár megjelenítés” be van kapcsolva.</p>

<h2 id="vevok">Vevők</h2>
<p><b>Törzsadat &gt; Vevő..</b>: a vevők listája kódja, neve, címe, telefonja szerint. A
<b>Keres</b> mezőkbe írva a lista a legközelebbi vevőre ugrik. Új vevőt az <b>Új vevő</b>
gombbal vehet fel; a navigátor pipájával menti. Az <b>Excel-exp</b> a vevőlistát a
<code>text/Vevo_db_exp.csv</code> fájlba írja és táblázatkezelőben megnyitja; az
<b>Import</b> a <code>text/vevo.xls</code> munkafüzet <code>import</code> lapjáról vagy
tartományáról frissíti és bővíti a listát (törölni soha nem töröl).</p>

<h2 id="engedmeny">Engedmények és fix árak</h2>
<p>Minden alkatrész egy engedménycsoportba tartozik; a csoport engedménye csökkenti a
listaárat. A vevő kondíciója (engedményei) a <code>Rabat/KÓD.xls</code>, fix árai a
<code>Rabat/KÓDf.xls</code> munkafüzetben vannak. A <b>Beolvas</b> előbb mindent nulláz, majd
betölti a választott vevő kondícióit: ami nincs a vevő fájljában, arra nincs engedmény. A fix
áras alkatrészre nem jár csoportengedmény. A <b>Mentés vevőhöz</b> a táblázat engedményeit
menti a vevőhöz, a <b>Nullázás</b> minden engedményt és fix árat töröl. A <b>Felár (MTZ)</b> és
az <b>Extra engedm.</b> minden sorra érvényes.</p>

<h2 id="beallitas">Alap beállítások</h2>
<p><b>Beállítások &gt; Általános...</b>: a nyomtatott lista kódja (BSNR vagy kartonkód), az
egységár vagy súly oszlop, a vevőadatok és a kigyűjtési napló nyomtatása, a dokumentumok
nyelve, a kilincsek, a profil (az „Automatkus váltás” a fa profilokhoz Fa anyagot választ),
az árfolyam, az export programja és listaelválasztója, a lábjegyzet és az Oxal szűrés. Az
<b>Alkalmaz</b> azonnal érvényesít mindent, a nyelvet is.</p>

<h2 id="nyomtatas">Nyomtatás és előnézet</h2>
<p>Az előnézet a képernyőhöz igazodva, egész oldalas nagyítással nyílik, és megjegyzi a
méretét. A <b>Nyomtató...</b> gombbal a papír és a margók állíthatók, a <b>Nyomtatás</b>
gombbal nyomtat.</p>

<h2 id="fajlok">Hol vannak a fájlok?</h2>
<table border="1" cellpadding="3">
<tr><th>Mappa vagy fájl</th><th>Tartalom</th></tr>
<tr><td><code>adatok/</code></td><td>a munkatáblák: árlista, modulok, garnitúrák, vevők,
rendelések, készlet</td></tr>
<tr><td><code>adatok/labj.txt</code></td><td>a nyomtatott összesítő lábjegyzete</td></tr>
<tr><td><code>preis/</code></td><td>a szállított árlista és engedménycsoportok</td></tr>
<tr><td><code>Rabat/</code></td><td>a vevők kondíciói és fix árai</td></tr>
<tr><td><code>text/</code></td><td>a kivitt és beolvasandó fájlok (CSV, munkafüzetek), a hibás
alkatrészkódok listája</td></tr>
<tr><td><code>rendel/</code></td><td>a biztonsági mentés</td></tr>
<tr><td><code>ment/</code>, <code>import/</code></td><td>az üres mintatáblák</td></tr>
</table>

<h2 id="mentes">Biztonsági mentés</h2>
<p>A Rendszer menü Biztonsági mentés parancsa a vevőtörzset, a mentett rendeléseket és a
raktárkészletet a <code>rendel</code> mappába másolja; a Helyreállítás parancs onnan állítja
vissza őket.</p>
</body>
</html>
)";

} // namespace

// Writes the help page to `file`, creating it or replacing what it held. The call ends in
// std::runtime_error if the file cannot be opened, a write falls short or the final flush on close
// fails. The file may then be missing or only partly written.
void writeHelp(const std::filesystem::path& file) {
    // Binary mode keeps every newline of kHelp a single line feed on every platform. Trunc drops
    // the old contents, so a shorter page leaves no old tail behind.
    std::ofstream help(file, std::ios::binary | std::ios::trunc);
    help << kHelp;
    help.close();
    // The state is tested only after close, because close flushes the buffer and sets failbit if
    // that flush fails. A failed open also leaves the stream failed, so this one test covers every
    // step.
    if (!help) {
        throw std::runtime_error("cannot write the help file");
    }
}

} // namespace setup::demo
