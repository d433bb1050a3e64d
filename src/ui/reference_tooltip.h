// The tooltips of the result groups: the inductance of the page's coil by
// the reference model beside the page's own figure, and on the turns and
// former pages the turns that give the required inductance by the model.
//
// The calculations hand each page's record to the window after writing the
// labels; the text is computed only when a tooltip is asked for, and kept
// until the page calculates again.
#pragma once

class TMainForm;

namespace tarvelo {

// Installs the tooltips on the main window's result groups and their
// inductance or turns labels. The window owns what this creates.
void InstallReferenceTooltips(TMainForm& form);

} // namespace tarvelo
