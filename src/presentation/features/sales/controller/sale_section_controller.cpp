#include "presentation/features/sales/controller/sale_section_controller.h"
