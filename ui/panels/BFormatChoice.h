#pragma once

/** Asks for the B-format convention in the modal format-choice dialog: 1 FuMa, 2 AmbiX, 0 for
    Cancel or any other dismissal. Blocks in the dialog's modal loop. Message thread. */
int askForBFormatConvention();
