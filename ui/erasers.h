#pragma once

// Redraws the empty centre panel.
void ClearResultPanel();
// Bars over the two percentage labels and the drive letter box, in the fill in force.
void ClearSideLabels();
