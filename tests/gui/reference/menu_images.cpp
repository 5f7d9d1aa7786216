// Placeholder: the menus' reference images come here.
