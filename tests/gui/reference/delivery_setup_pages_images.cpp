// Placeholder: the delivery-details pages' reference images come here.
