// The maker's command line: its name, --help text, --play, the project and --place.
#pragma once

#include "common/cp437.h"
#include "common/messages.h"
#include "common/program_options.h"

// Gives the maker's command line as one compile-time constant, which inline lets several sources
// include without a duplicate definition. The adjacent literals join into a single string inside
// N_, so each row needs its own \n or it runs into the next. The text and the two flags are set
// separately: changing what is accepted means changing both. Key 0 is described twice because
// digits 1-9 reach just nine choices: while writing, 0 adds a choice, and under --play it follows
// the tenth. Designated initializers must keep the order of the struct's members.
inline constexpr ProgramUsage MakerUsage{
    .name = "maker",
    .usage = N_("Käyttö: maker [--play] [--place N] [PROJEKTI]\n"
                "Tarinakone: kirjoita oma seikkailupelisi pelaamalla sitä.\n"
                "\n"
                "Maker kysyy projektin nimen (polku saa olla nimen edessä), ellei se ole\n"
                "komentorivillä, ja aloittaa paikasta 0. Paikka, jolla ei vielä ole\n"
                "tiedostoa, kirjoitetaan heti: kuvaus, yksi valinta ja minne se vie (L\n"
                "lopettaa pelin, P valitsee paikan selaimesta, muu näppäin ottaa koneen\n"
                "ehdottaman vapaan paikan).\n"
                "\n"
                "Lukee ja kirjoittaa paikkatiedostot NIMI.0 ... NIMI.998.\n"
                "\n"
                "  PROJEKTI   projektin nimi, kuten otsikkoruudulla: sitä ei kysytä\n"
                "  --place N  aloittaa paikasta N (0-999)\n"
                "  --play     pelaa peliä paikasta 0 kirjoittamatta yhtään tiedostoa\n"
                "  --help     näyttää tämän ohjeen\n"
                "  --version  näyttää version\n"
                "\n"
                "Näppäimet: paikassa 1-9 seuraa valintaa ja 0 lisää valinnan (--play: 0\n"
                "seuraa valintaa 10), F2 muokkaa paikkaa (F2 kirjoittaa, Esc poistuu, F4\n"
                "poistaa rivin tai valinnan, F8 paikan) ja F3 vie paikkaan numerolla.\n"
                "Selaimessa 4 ja 6 (myös nuolet ja PgUp/PgDn) selaavat, Home vie paikkaan 0\n"
                "ja Q valitsee. GAME OVER -ruudulla A palaa alkuun ja B lopettaa.\n"
                "Ctrl-C lopettaa heti.\n"),
    .takesPlay = true,
    .takesProject = true,
};
