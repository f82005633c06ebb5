// Keeps every rule: a desktop file includes Qt's widgets and every core folder.
#pragma once
#include "store/Store.h"

#include <QWidget>
