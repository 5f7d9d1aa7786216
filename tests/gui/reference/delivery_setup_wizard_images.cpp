// Placeholder: the wizard's reference images come here.
