// The refresh dialog and the price change dialog on their real widgets: the boxes' start states
// and the "Fix ár" rule, "Mégse" staying disabled, the preview with its rows and CSV; the
// percentage's key filter, a raise with its messages, refused entries.
#include "pricing/windows/TFrmarvalt.h"
#include "pricing/windows/Tfrmfrisscont.h"
#include "pricing_fixture.h"
#include "store/format/format.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

using pricing::Tfrmfrisscont;

TEST(RefreshDialog, BoxesStartAsTheProgramStartsAndFixArFollowsAr) {
    store::ScriptedMessages messages;
    Tfrmfrisscont d(messages);
    EXPECT_EQ(d.windowTitle(), "Törzsadat frissítés");
    // Each entry holds the box, its caption and its start state. Only "Név (Szerb)" and "Fix ár"
    // start unchecked.
    const std::vector<std::tuple<QCheckBox*, const char*, bool>> boxes = {
        {d.Cbm, "Név (Magyar)", true},
        {d.Cbn, "Név (Német)", true},
        {d.cbs, "Név (Szerb)", false},
        {d.cbr, "Roman", true},
        {d.cbpe, "Csomagolási egys.", true},
        {d.cbar, "Ár", true},
        {d.Cbfix, "Fix ár", false},
        {d.Cbsuly, "Súly", true},
        {d.Cbacs, "Áru csoport", true},
        {d.Cbfpreis, "Vevő ár", true},
        {d.Cbujcikk, "Új cikk beolvasás", true},
        {d.Cbstatus, "Eladási státusz", true},
    };
    for (const auto& [box, caption, on] : boxes) {
        EXPECT_EQ(box->text(), QString::fromUtf8(caption));
        EXPECT_EQ(box->isChecked(), on) << caption;
    }
    // Visibility is checked only after show() and processEvents(); while the dialog is hidden,
    // isVisible() is false for every box.
    d.show();
    QApplication::processEvents();
    EXPECT_TRUE(d.Cbfix->isVisible());
    d.Cbfix->setChecked(true);
    EXPECT_TRUE(d.choices().Cbfix);
    // click() toggles the box the way a user would, firing the clicked signal as well as the state
    // change.
    d.cbar->click(); // "Ár" off: "Fix ár" is hidden and cleared
    EXPECT_FALSE(d.cbar->isChecked());
    EXPECT_FALSE(d.Cbfix->isVisible());
    EXPECT_FALSE(d.Cbfix->isChecked());
    d.cbar->click();
    EXPECT_TRUE(d.Cbfix->isVisible());
    // Turning "Ár" back on shows "Fix ár" again, but its check stays cleared.
    EXPECT_FALSE(d.choices().Cbfix);
    // no preview without the shell's computation
    EXPECT_FALSE(d.Btnvaltozas->isEnabled());
}

TEST(RefreshDialog, MegseStaysDisabledAfterTheStartUpOffer) {
    store::ScriptedMessages messages;
    Tfrmfrisscont d(messages);
    EXPECT_TRUE(d.BitBtn2->isEnabled());
    d.disableCancel();
    // The loop runs twice to prove the disabled state survives one exec/accept cycle.
    for (int i = 0; i < 2; ++i) { // the later "Árlista beolvasás.." shows the same dialog
        // exec() blocks, so the user's actions are queued with a zero timer. They run once the
        // dialog's event loop has started.
        QTimer::singleShot(0, &d, [&] {
            EXPECT_FALSE(d.BitBtn2->isEnabled());
            QTest::keyClick(&d, Qt::Key_Escape); // nor does Escape cancel
            d.close();                           // nor the window's close button
            // Neither Escape nor close() ended the dialog; it is still shown.
            EXPECT_TRUE(d.isVisible());
            // Only BitBtn1 ends exec, and it returns Accepted.
            d.BitBtn1->click();
        });
        EXPECT_EQ(d.exec(), QDialog::Accepted);
    }
}

TEST(RefreshDialog, PreviewShowsTheChangesAndExportsThem) {
    store::ScriptedMessages messages;
    Tfrmfrisscont d(messages);
    const auto dir = testsupport::freshDir("frisscont");
    // The export goes into a fresh folder, which is deleted at the end.
    d.previewExportFile = dir / "valtozasok.csv";
    pricing::RefreshChoices asked;
    // Setting computePreview is what enables Btnvaltozas; in the first test it was left unset and
    // the button stayed disabled. The hook records the choices it received.
    d.computePreview = [&](const pricing::RefreshChoices& c) {
        asked = c;
        pricing::ReadingResult r;
        r.delivered = 3;
        // Three changes. The price row 2 → 2,5 shows as "2", "2,5" and "25,00" (percent). The
        // NotSold row goes 12 → -12.
        r.changes = {{pricing::ChangeKind::Price, "P1", "PREIS", 2.0, 2.5},
                     {pricing::ChangeKind::NewPart, "P9", "", {}, "Zár"},
                     {pricing::ChangeKind::NotSold, "P5", "Grupp", 12, -12}};
        return r;
    };
    d.cbs->setChecked(true);
    d.show();
    QApplication::processEvents();
    ASSERT_TRUE(d.Btnvaltozas->isEnabled());
    // The preview window opens modally inside the click below, so its checks are queued
    // beforehand.
    QTimer::singleShot(0, &d, [&] {
        auto* p = d.preview();
        QAbstractItemModel* m = p->DBGrid1->model();
        ASSERT_EQ(m->rowCount(), 3);
        EXPECT_EQ(m->index(0, 0).data().toString(), "Ár");
        EXPECT_EQ(m->index(0, 3).data().toString(), "2");
        EXPECT_EQ(m->index(0, 4).data().toString(), "2,5");
        EXPECT_EQ(m->index(0, 5).data().toString(), "25,00");
        EXPECT_EQ(m->index(2, 4).data().toString(), "-12");
        EXPECT_TRUE(p->Lbosszesit->text().contains("Új cikk: 1"));
        p->Btnexport->click();
        // Closing the preview lets the Btnvaltozas click return.
        p->BitBtn1->click();
    });
    d.Btnvaltozas->click();
    EXPECT_TRUE(asked.cbs);
    const auto lines = store::fmt::readCp1250Lines(dir / "valtozasok.csv");
    ASSERT_TRUE(lines);
    // The file is read as CP1250. The NotSold line ends in an empty percent column, hence the
    // trailing semicolon.
    EXPECT_EQ(lines->back(), "Nem forgalmazott;P5;Grupp;12;-12;");
    ASSERT_EQ(messages.shown().size(), 1u);
    // rfind with position 0 is a starts-with test; the success message may continue after this
    // text.
    EXPECT_EQ(messages.shown()[0].text.rfind("Az exportálás sikeresen befejeződött!", 0), 0u);
    std::filesystem::remove_all(dir);
}

class PriceChangeDialogTest : public pricingtest::PricingTest {};

// Edit1 starts at "0" and is cleared before typing. From "1a-2.,5x" the letters, minus sign and
// dot are dropped, leaving "12,5".
TEST_F(PriceChangeDialogTest, TheKeyFilterTakesDigitsAndTheComma) {
    pricing::TFrmarvalt d(session, messages, nullptr);
    EXPECT_EQ(d.Edit1->text(), "0");
    d.show();
    d.Edit1->clear();
    d.Edit1->setFocus();
    for (char c : std::string("1a-2.,5x")) {
        QTest::keyClick(d.Edit1, c);
    }
    EXPECT_EQ(d.Edit1->text(), "12,5");
}

// A 10 % raise first shows the factor 1,1, then the success text. P2 at 1.99 is expected at 2.18,
// and the dialog accepts itself.
TEST_F(PriceChangeDialogTest, ARaiseShowsTheFactorAndChangesEveryPrice) {
    part("P1", 10);
    part("P2", 1.99);
    pricing::TFrmarvalt d(session, messages, nullptr);
    d.Edit1->setText("10");
    d.BtnemelClick();
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[0].text, "1,1");
    EXPECT_EQ(messages.shown()[1].text, "Árváltoztatás sikeresen megtörtént");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The result is read back through the data module's table rather than a separate one.
    dm->Tblarlista.open();
    ASSERT_TRUE(dm->Tblarlista.locate("BSNR", store::Value("P2")));
    EXPECT_DOUBLE_EQ(dm->Tblarlista.fieldByName("PREIS").asFloat(), 2.18);
}

TEST_F(PriceChangeDialogTest, EntriesThatAreNoNumberOrTooLargeACutChangeNothing) {
    part("P1", 10);
    pricing::TFrmarvalt d(session, messages, nullptr);
    // Each case gives the text typed, the button handler called through a member pointer, and the
    // message expected. The "100" case refuses a 100 % cut.
    const std::vector<std::tuple<const char*, void (pricing::TFrmarvalt::*)(), const char*>> cases =
        {
            {"", &pricing::TFrmarvalt::BtnemelClick, "'' nem érvényes szám."},
            {"1,2,3", &pricing::TFrmarvalt::BtnvisszaClick, "'1,2,3' nem érvényes szám."},
            {"100", &pricing::TFrmarvalt::BtncsokkClick,
             "Az árcsökkentés mértéke 100 %-nál kisebb legyen!"},
        };
    for (const auto& [text, click, message] : cases) {
        d.Edit1->setText(text);
        (d.*click)();
        ASSERT_FALSE(messages.shown().empty());
        EXPECT_EQ(messages.shown().back().text, message);
    }
    // Exactly one message per refusal, and no success message.
    EXPECT_EQ(messages.shown().size(), 3u);
    dm->Tblarlista.open();
    ASSERT_TRUE(dm->Tblarlista.locate("BSNR", store::Value("P1")));
    // Every refused entry left P1 at 10.
    EXPECT_DOUBLE_EQ(dm->Tblarlista.fieldByName("PREIS").asFloat(), 10.0);
}

} // namespace
