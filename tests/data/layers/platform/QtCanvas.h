// A desktop header of this tree.
#pragma once
